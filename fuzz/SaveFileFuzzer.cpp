// The save-file loader: any input is loaded whole or refused, and whatever
// loads saves to a file that loads again and saves to the same bytes. Each
// input is also loaded sealed again for its rows, as a made file would be,
// so that what it says of who brought what reaches the checks of its claims
// however the input was changed.

#include "FuzzSupport.h"
#include "SealedInput.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "rules/ModuleCircuits.h"

#include <cstdio>

using namespace bvst;

namespace {

struct World {
    Catalogue catalogue;
    std::unique_ptr<CatalogueModelLookup> lookup;
    std::unique_ptr<Project> project;
};

World &world()
{
    static World *w = [] {
        auto *created = new World;
        created->catalogue.load(Catalogue::defaultPath());
        created->project = std::make_unique<Project>();
        created->lookup = std::make_unique<CatalogueModelLookup>(created->catalogue, created->project->state());
        created->project->setCatalogue(created->lookup.get());
        return created;
    }();
    return *w;
}

// Loads, saves, loads the save and saves again; aborts where the program
// refuses its own save or writes other bytes the second time.
void roundTrip(World &w, const QString &input)
{
    ConfigurationFile file(*w.project);
    ConfigurationFile::Opening opening;
    opening.looks = ModuleCircuits::looks(w.lookup.get());
    ProjectFormState forms;
    if (!file.load(input, &forms, opening))
        return;
    const QString first = Folders::userDataFolder() + QStringLiteral("/first.bvs");
    const QString second = Folders::userDataFolder() + QStringLiteral("/second.bvs");
    QString error;
    if (!file.save(first, forms, &error)) {
        std::fprintf(stderr, "a loaded file does not save: %s\n", qPrintable(error));
        std::abort();
    }
    ProjectFormState reloaded;
    if (!file.load(first, &reloaded, opening)) {
        std::fprintf(stderr, "the program refuses its own save\n");
        std::abort();
    }
    if (!file.save(second, reloaded, &error) || fuzz::readBack(first) != fuzz::readBack(second)) {
        std::fprintf(stderr, "save, load and save again gives other bytes: %s\n", qPrintable(error));
        std::abort();
    }
    w.project->reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    fuzz::runAsGivenAndSealed(fuzz::bytes(data, size), [&w](const QString &path) { roundTrip(w, path); });
    return 0;
}
