// Deleting every line of an opened file: the input is opened as File > Open
// opens it (and once more sealed for its rows, as the save-file fuzzer does),
// then each line of the grid is deleted through its Delete button, pass after
// pass, until none is left or a whole pass deletes nothing. The user answers
// every box with its first button and ticks in every picker as much as may
// go. A refusal is what the user would be shown; what must never happen is a
// fault: an exception out of a click, the grid's drawing left frozen, a tree
// that is not the tables', or a deletion that leaves a project the program
// does not save, or saves with a record of who brought what that its own
// check no longer believes (where it believed the file's), or cannot open
// again.

#include "DeletingUserPickers.h"
#include "FuzzSupport.h"
#include "SealedInput.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "delete/RowDeletion.h"
#include "model/ConfigurationFile.h"
#include "model/ConfigurationTree.h"
#include "model/PartRowSnapshot.h"
#include "model/Project.h"
#include "model/ownership/OwnershipCheck.h"
#include "model/ownership/SaveFileOwnership.h"
#include "rules/ModuleCircuits.h"
#include "rules/RuleContext.h"

#include <pugixml.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

using namespace bvst;

namespace {

[[noreturn]] void fault(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::abort();
}

// A user who takes the first button of every box: OK, Yes (and so accepts
// each offer to delete lines together or whole), Abort. A failed write is
// not retried: asked again, it would be asked for ever.
class FirstAnswerPrompter final : public Prompter {
public:
    PromptAnswer message(const MessagePrompt &prompt) override
    {
        switch (prompt.buttons) {
        case PromptButtons::Ok:
        case PromptButtons::OkCancel:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Yes;
        case PromptButtons::RetryCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::AbortRetryIgnore:
            return PromptAnswer::Abort;
        }
        return PromptAnswer::Cancel;
    }
    QString file(const FilePrompt &) override { return {}; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &) override { return 0; }
};

struct World {
    Catalogue catalogue;
    std::unique_ptr<CatalogueModelLookup> lookup;
    std::unique_ptr<Project> project;
    // A second program that opens what the first one saves.
    std::unique_ptr<CatalogueModelLookup> reopenedLookup;
    std::unique_ptr<Project> reopened;
};

World &world()
{
    static World *w = [] {
        installPrompter(std::make_unique<FirstAnswerPrompter>());
        auto *created = new World;
        created->catalogue.load(Catalogue::defaultPath());
        created->project = std::make_unique<Project>();
        created->lookup = std::make_unique<CatalogueModelLookup>(created->catalogue, created->project->state());
        created->project->setCatalogue(created->lookup.get());
        created->reopened =
            std::make_unique<Project>(nullptr, Folders::userDataFolder() + QStringLiteral("/reopened.db"));
        created->reopenedLookup =
            std::make_unique<CatalogueModelLookup>(created->catalogue, created->reopened->state());
        created->reopened->setCatalogue(created->reopenedLookup.get());
        return created;
    }();
    return *w;
}

// Opens the file as File > Open does; `recordTaken`, where given, says
// whether what it says of who brought what was believed.
bool open(Project &project, const CatalogueLookup *lookup, const QString &path, bool *recordTaken = nullptr)
{
    ConfigurationFile file(project);
    ConfigurationFile::Opening opening;
    opening.looks = ModuleCircuits::looks(lookup);
    ProjectFormState forms;
    const bool opened = file.load(path, &forms, opening);
    if (recordTaken)
        *recordTaken = file.ownershipRead();
    return opened;
}

// The lines of the grid, in its order.
std::vector<int> linesLeft(Project &project)
{
    project.requery();
    std::vector<int> ids;
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &circuit : source.circuits)
            for (const PartLine &line : circuit.parts)
                ids.push_back(line.partId);
    return ids;
}

// The row the grid's Delete cell of a line hands on: the line, and its
// circuit without the circuit's other lines. Nothing once the line is gone.
std::optional<PartRowSnapshot> rowOf(Project &project, int partId)
{
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &circuit : source.circuits)
            for (const PartLine &line : circuit.parts)
                if (line.partId == partId) {
                    PartRowSnapshot row{line, circuit};
                    row.circuit.parts.clear();
                    return row;
                }
    return std::nullopt;
}

// What a save of the project says, checked as opening it would check it.
class SavedChecks {
public:
    explicit SavedChecks(World &w) : w_(w), looks_(ModuleCircuits::looks(w.lookup.get())) { }

    // Before the first deletion: what holds of the opened file's save must
    // go on holding after each deletion. Where the file's own record of who
    // brought what was believed, so is the record of each save after a
    // deletion. (Where it was told again from rows another program changed,
    // the rows may leave a line fewer circuits than its units bring; the
    // check then rightly disbelieves a save, and opening it tells the same
    // again.)
    void takeBaseline(bool recordTaken)
    {
        saves_ = save(nullptr);
        believed_ = recordTaken && saves_ && finding().isEmpty();
    }

    void check(const QString &deleted)
    {
        if (!saves_)
            return;
        QString error;
        if (!save(&error))
            fault(QStringLiteral("after deleting %1 the project does not save: %2").arg(deleted, error));
        if (!believed_)
            return;
        if (const QString found = finding(); !found.isEmpty())
            fault(QStringLiteral("after deleting %1 the saved record of who brought what is not believed: %2")
                      .arg(deleted, found));
    }

    // The last save opens in a second program.
    void reopen(const QString &deleted)
    {
        if (!saves_)
            return;
        if (!open(*w_.reopened, w_.reopenedLookup.get(), path()))
            fault(QStringLiteral("after deleting %1 the program refuses its own save").arg(deleted));
        w_.reopened->reset();
    }

private:
    static QString path() { return Folders::userDataFolder() + QStringLiteral("/deleted.bvs"); }
    bool save(QString *error) { return ConfigurationFile(*w_.project).save(path(), ProjectFormState{}, error); }
    // What the program's own check of a record finds wrong with the save's.
    QString finding()
    {
        pugi::xml_document doc;
        if (!doc.load_file(QFile::encodeName(path()).constData()))
            fault(QStringLiteral("the save does not parse"));
        const std::optional<SaveFileOwnership::Recorded> recorded = SaveFileOwnership::read(doc.child("Save"));
        if (!recorded)
            return QStringLiteral("no record read");
        return OwnershipCheck::firstFinding(*w_.project, *recorded, looks_);
    }

    World &w_;
    OwnershipDerivation::Looks looks_;
    bool saves_ = false;
    bool believed_ = false;
};

// One click on the line's Delete button, and the checks after it.
void clickDelete(World &w, const RuleContext &context, DeletePickers &pickers, SavedChecks &saved,
                 const PartRowSnapshot &row)
{
    const QString deleted =
        QStringLiteral("the %1 on %2 (line %3)").arg(row.line.partNumber, row.circuit.name).arg(row.line.partId);
    int frozen = 0;
    try {
        RowDeletion(context, pickers, [&frozen](bool freeze) { frozen += freeze ? 1 : -1; }).run(row);
    } catch (const std::exception &e) {
        fault(QStringLiteral("deleting %1 let out: %2").arg(deleted, QString::fromUtf8(e.what())));
    }
    if (frozen != 0)
        fault(QStringLiteral("deleting %1 left the grid's drawing frozen").arg(deleted));
    Project &project = *w.project;
    project.requery();
    if (!(project.tree() == ConfigurationTree::load(project.database())))
        fault(QStringLiteral("after deleting %1 the tree is not the tables'").arg(deleted));
    saved.check(deleted);
}

// Pass after pass over the lines left, each deleted once, until none is
// left or a pass deletes no line and no unit; as many passes as the file
// has lines, at the most.
void deleteEveryLine(World &w, bool recordTaken)
{
    Project &project = *w.project;
    const RuleContext context(project, w.catalogue);
    test::griddelete::DeletingUser pickers(context);
    SavedChecks saved(w);
    saved.takeBaseline(recordTaken);
    const size_t passes = linesLeft(project).size();
    QString last = QStringLiteral("nothing");
    for (size_t pass = 0; pass < passes; ++pass) {
        bool went = false;
        for (const int partId : linesLeft(project)) {
            const std::optional<PartRowSnapshot> row = rowOf(project, partId);
            if (!row)
                continue; // it went with another
            clickDelete(w, context, pickers, saved, *row);
            last = QStringLiteral("the %1 on %2").arg(row->line.partNumber, row->circuit.name);
            const std::optional<PartRowSnapshot> after = rowOf(project, partId);
            went = went || !after || after->line.quantity < row->line.quantity;
        }
        if (!went)
            break;
    }
    saved.reopen(last);
}

void openAndDeleteEveryLine(World &w, const QString &input)
{
    bool recordTaken = false;
    if (open(*w.project, w.lookup.get(), input, &recordTaken))
        deleteEveryLine(w, recordTaken);
    w.project->reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    fuzz::runAsGivenAndSealed(fuzz::bytes(data, size), [&w](const QString &path) { openAndDeleteEveryLine(w, path); });
    return 0;
}
