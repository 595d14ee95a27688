/*
 * Computes the value of a spreadsheet formula given as text, reading cells through the caller's
 * FormulaCells. The text is parsed by recursive descent into a tree of nodes, which is then walked
 * recursively down to one value. Spreadsheet errors such as #DIV/0! travel through the walk as
 * ordinary values, while a formula that cannot be handled or that passes a limit leaves by
 * exception, and computeFormula turns either into its outcome. One work counter, owned by the
 * caller, pays for formula text, nodes and cells, so formulas computed with the same counter share
 * one budget. The parser bounds the height of the tree, and the recursion of the evaluation relies
 * on that bound.
 */
#include "platform/FormulaEvaluator.h"

#include "platform/InputLimits.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <vector>

namespace bvst {

namespace {

using Kind = FormulaValue::Kind;

// Ranges larger than this (whole columns) are not read cell by cell.
constexpr qint64 MaxRangeCells = 100000;

FormulaValue valueError() { return FormulaValue::ofError(QStringLiteral("#VALUE!")); }

// A computed number; one too large for the computer, or no number at all
// (0/0 inside a rounding), is the spreadsheet's error for it.
FormulaValue numeric(double value)
{
    return std::isfinite(value) ? FormulaValue::ofNumber(value) : FormulaValue::ofError(QStringLiteral("#NUM!"));
}

// A place in the workbook. The sheet name is held without its quotes, and a single cell is a range
// whose first and last cells are equal.
struct Reference {
    QString sheet;
    CellRange range;
    bool isCell() const { return range.first == range.last; }
};

// The parsed formula. Operators of one precedence in a row ("A1+A2-A3")
// make one Binary node over all their operands, so that a long sum stays
// shallow.
struct Node {
    // Literal is the default type, and literal() relies on it by setting only the value. A Name
    // stays unresolved in the tree and is looked up each time it is evaluated.
    enum class Type { Literal, Reference, Name, Negate, Percent, Binary, Call } type = Type::Literal;
    FormulaValue literal;
    Reference reference;
    QString name;                   // a defined name or a function
    std::vector<QString> operators; // a Binary node's, one between each two operands
    // A Binary node has one operand more than it has operators, Negate and Percent have exactly
    // one, and a Call may have none. The evaluator indexes operands on the strength of this
    // without checking it again.
    std::vector<std::unique_ptr<Node>> operands;
    int height = 1; // levels of nodes from this one down
};
using NodePtr = std::unique_ptr<Node>;

// Why a formula cannot be computed here.
struct Unsupported { };
// A formula past a limit: the workbook is damaged.
struct Beyond {
    FormulaLimit limit;
};

// Adds an operand below the node; a tree higher than the nesting limit is refused.
void adopt(Node &parent, NodePtr child)
{
    // A new node has height 1, so adopting a leaf makes it 2, and adopting further leaves keeps it
    // at 2. "A1+A2-A3" is therefore 2 high however many terms follow.
    parent.height = std::max(parent.height, child->height + 1);
    if (parent.height > InputLimits::MaxFormulaNesting)
        throw Beyond{FormulaLimit::Nesting};
    parent.operands.push_back(std::move(child));
}

// Parses one formula, once. The position at_ only moves forward: choices are made by looking ahead
// with peek() or by accept(), so no text is read twice as part of the tree.
class Parser {
public:
    Parser(const QString &text, const QString &sheet) : text_(text), sheet_(sheet) { }

    NodePtr parseFormula()
    {
        skipSpaces();
        if (peek() == u'=')
            ++at_;
        NodePtr root = expression();
        skipSpaces();
        // Text left over after a complete expression means syntax not handled here. In "=A1 A2"
        // the expression ends after A1, and the remaining A2 refuses the formula.
        if (at_ != text_.size())
            throw Unsupported{};
        return root;
    }

private:
    // Past the end this gives a null character, which equals none of the characters the parser
    // looks for, so callers need no bounds check of their own.
    QChar peek(qsizetype ahead = 0) const { return at_ + ahead < text_.size() ? text_.at(at_ + ahead) : QChar(); }
    void skipSpaces()
    {
        while (peek() == u' ' || peek() == u'\n' || peek() == u'\r' || peek() == u'\t')
            ++at_;
    }
    // Takes the token if it comes next. Leading spaces are consumed even when the answer is false,
    // so callers may try several tokens in turn. Near the end of the text the compared piece is
    // merely shorter and does not match.
    bool accept(QStringView token)
    {
        skipSpaces();
        if (QStringView(text_).mid(at_, token.size()) != token)
            return false;
        at_ += token.size();
        return true;
    }
    // One more level of the parser's own recursion (a parenthesis, a
    // function's argument, a sign), refused past the nesting limit so that
    // the parser's stack stays small.
    class Nested {
    public:
        explicit Nested(int &depth) : depth_(depth)
        {
            // The depth counts recursion that is open now, unlike Node::height, which measures the
            // finished tree. Both are needed: parentheses and plus signs recurse without leaving a
            // node.
            if (++depth_ > InputLimits::MaxFormulaNesting)
                throw Beyond{FormulaLimit::Nesting};
        }
        ~Nested() { --depth_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

    private:
        int &depth_;
    };

    // The operators of each precedence, loosest first; a longer operator
    // before its first character alone.
    static constexpr int Precedences = 5;
    // The order inside a row matters because the first match is taken. If "<" stood before "<>",
    // "A1<>B1" would be read as "A1<" followed by a stray ">". The static table is built once, on
    // first use.
    static const std::vector<QString> &operatorsOf(int precedence)
    {
        static const std::vector<QString> table[Precedences] = {
            {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<"),
             QStringLiteral(">")},
            {QStringLiteral("&")},
            {QStringLiteral("+"), QStringLiteral("-")},
            {QStringLiteral("*"), QStringLiteral("/")},
            {QStringLiteral("^")},
        };
        return table[precedence];
    }

    // An expression: operands of the next precedence joined by this one's
    // operators, left to right, in one node.
    NodePtr expression(int precedence = 0)
    {
        // Each precedence asks the next tighter one for its operands, and past the last row come
        // signs and percents. Since a row is joined left to right, "2^3^2" is (2^3)^2 = 64.
        if (precedence == Precedences)
            return unary();
        NodePtr first = expression(precedence + 1);
        NodePtr chain;
        for (;;) {
            const auto &operators = operatorsOf(precedence);
            const auto op = std::find_if(operators.begin(), operators.end(),
                                         [this](const QString &candidate) { return accept(candidate); });
            // With no operator of this precedence the operand is handed up unwrapped, so passing
            // through the five precedences adds no height to the tree.
            if (op == operators.end())
                return chain ? std::move(chain) : std::move(first);
            if (!chain) {
                chain = std::make_unique<Node>();
                chain->type = Node::Type::Binary;
                adopt(*chain, std::move(first));
            }
            // The operator is recorded before its right operand is parsed. If that operand is
            // missing, as in "1+", primary() throws and the half-built chain is discarded with it.
            chain->operators.push_back(*op);
            adopt(*chain, expression(precedence + 1));
        }
    }
    NodePtr unary()
    {
        // Signs bind tighter than every operator in the table, so "-2^2" is (-2)^2 = 4. A percent
        // binds tighter still, since it is read after the operand inside the sign: "-5%" negates
        // 5%.
        if (accept(u"-")) {
            const Nested nested(depth_);
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Negate;
            adopt(*node, unary());
            return node;
        }
        // A plus sign leaves no node, so its operand keeps its kind and a text stays a text. A
        // long run of plus signs would not show in the tree's height, which is why the depth is
        // counted here.
        if (accept(u"+")) {
            const Nested nested(depth_);
            return unary();
        }
        NodePtr operand = primary();
        // Percents are gathered in a loop, so "50%%" becomes two nested nodes and gives 0.005. No
        // recursion happens here, but each node adds a level and adopt() limits the run.
        while (accept(u"%")) {
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Percent;
            adopt(*node, std::move(operand));
            operand = std::move(node);
        }
        return operand;
    }

    // Reads one operand, told apart by its first character, with words left for last. Parentheses
    // return the inner node itself, so "(A1:A3)" as an argument still counts as a range.
    NodePtr primary()
    {
        skipSpaces();
        const QChar c = peek();
        if (c == u'(') {
            ++at_;
            const Nested nested(depth_);
            NodePtr inner = expression();
            if (!accept(u")"))
                throw Unsupported{};
            return inner;
        }
        if (c == u'"')
            return literal(FormulaValue::ofText(quoted(u'"')));
        if (c.isDigit() || (c == u'.' && peek(1).isDigit()))
            return literal(FormulaValue::ofNumber(number()));
        // A quoted word can only be a sheet name here, so an exclamation mark must follow at once,
        // as in 'My sheet'!A1.
        if (c == u'\'') {
            const QString sheet = quoted(u'\'');
            if (peek() != u'!')
                throw Unsupported{};
            ++at_;
            return reference(sheet, word());
        }
        const QString token = word();
        if (token.isEmpty())
            throw Unsupported{};
        if (peek() == u'!') {
            ++at_;
            return reference(token, word());
        }
        skipSpaces();
        // The parenthesis is checked before the word is tried as TRUE, FALSE or a cell address, so
        // "LOG10(" is read as a function and not as a cell. The name is put in upper case because
        // the evaluator compares it with upper-case names.
        if (peek() == u'(') {
            ++at_;
            return call(token.toUpper());
        }
        if (token.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return literal(FormulaValue::ofBoolean(true));
        if (token.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return literal(FormulaValue::ofBoolean(false));
        // A word that reads as a cell address is a cell of the formula's own sheet. Only what is
        // left over becomes a defined name.
        if (parseCellAddress(token))
            return reference(sheet_, token);
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Name;
        node->name = token;
        return node;
    }

    static NodePtr literal(const FormulaValue &value)
    {
        auto node = std::make_unique<Node>();
        node->literal = value;
        return node;
    }
    // A cell or a range after its sheet (the range's second cell is read here).
    NodePtr reference(const QString &sheet, QString first)
    {
        // The colon must follow the first cell directly. Both ends are joined again, as in
        // "A1:B2", so that parseCellRange handles cells and ranges alike.
        if (peek() == u':') {
            ++at_;
            first += QLatin1Char(':') + word();
        }
        const auto range = parseCellRange(first);
        if (!range)
            throw Unsupported{};
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Reference;
        node->reference = {sheet, *range};
        return node;
    }
    // Reads the arguments after the opening parenthesis, which the caller has already consumed.
    // The function's name and its number of arguments are not judged here but when the call is
    // evaluated.
    NodePtr call(const QString &function)
    {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Call;
        node->name = function;
        if (accept(u")"))
            return node;
        const Nested nested(depth_);
        for (;;) {
            skipSpaces();
            // An argument left out still takes its place, so that later ones keep their positions:
            // "IF(A1,,2)" has three operands, the second an empty value. For the same reason
            // "ROUND(A1,)" has two, and the empty one counts as 0 digits.
            if (peek() == u',' || peek() == u')')
                adopt(*node, literal(FormulaValue{})); // an empty argument
            else
                adopt(*node, expression());
            if (accept(u","))
                continue;
            if (accept(u")"))
                return node;
            throw Unsupported{};
        }
    }

    // Letters, digits and the characters of names and references.
    QString word()
    {
        const qsizetype start = at_;
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_);
            // The dollar sign belongs to a word so that "$A$1" stays in one piece. Exclamation
            // marks, colons and parentheses end it, and the result is empty when none of the
            // allowed characters comes next.
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\'))
                break;
            ++at_;
        }
        return text_.mid(start, at_ - start);
    }
    // Must be called with the position on the opening quote. A doubled quote stands for one quote
    // inside the text, so "a""b" gives a"b, and a text that is not closed refuses the formula.
    QString quoted(QChar quote)
    {
        ++at_;
        QString out;
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_++);
            if (c != quote) {
                out += c;
                continue;
            }
            if (peek() != quote)
                return out;
            out += quote;
            ++at_;
        }
        throw Unsupported{};
    }
    double number()
    {
        const qsizetype start = at_;
        while (peek().isDigit() || peek() == u'.')
            ++at_;
        // The letter is taken as an exponent only when digits follow it, with or without a sign.
        // "1E5" is 100000, whereas in "2E" the number ends at 2 and the letter is left for the
        // caller.
        if (peek() == u'E' || peek() == u'e') {
            qsizetype ahead = 1;
            if (peek(ahead) == u'+' || peek(ahead) == u'-')
                ++ahead;
            if (peek(ahead).isDigit()) {
                at_ += ahead;
                while (peek().isDigit())
                    ++at_;
            }
        }
        // The scan above lets several points through, and the conversion rejects them: "1.2.3"
        // refuses the formula.
        bool ok = false;
        const double value = QStringView(text_).mid(start, at_ - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            throw Unsupported{};
        return value;
    }

    // Held by reference, so the caller's text must outlive the parser. The finished tree keeps its
    // own strings and does not depend on it.
    const QString &text_;
    QString sheet_;
    qsizetype at_ = 0;
    int depth_ = 0;
};

// A value as a spreadsheet's General format writes it in a text.
QString generalText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    const double magnitude = std::abs(value);
    if (magnitude >= 1e-9 && magnitude < 1e15) {
        // Asks for as many decimals as make 15 significant digits, then trims the zeros. For
        // 1234.5 the logarithm rounds down to 3, which gives 11 decimals and the text "1234.5";
        // 0.1+0.2 gets 15 decimals and becomes "0.3".
        QString text = QString::number(value, 'f', std::max(0, 15 - 1 - int(std::floor(std::log10(magnitude)))));
        // Zeros are cut only behind a decimal point. A 15-digit number such as 100000000000000 is
        // written with no decimals, and its zeros are part of the number.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    return QString::number(value, 'E', 14);
}

// Walks a parsed tree. The cells and the work counter belong to the caller and must outlive the
// evaluator; the sheet is the one that references without a sheet name refer to.
class Evaluator {
public:
    Evaluator(const QString &sheet, FormulaCells &cells, qint64 &work) : sheet_(sheet), cells_(cells), work_(work) { }

    // Gives the one value a node stands for, at a cost of one step a node. A range of several
    // cells has no single value and gives #VALUE!; functions that accept ranges go through
    // paidRange() instead.
    FormulaValue scalar(const Node &node)
    {
        spend(1);
        switch (node.type) {
        case Node::Type::Literal:
            return node.literal;
        case Node::Type::Reference:
        case Node::Type::Name: {
            const auto ref = referenceOf(node);
            if (!ref)
                return FormulaValue::ofError(QStringLiteral("#NAME?"));
            if (!ref->isCell())
                return valueError();
            return cell(ref->sheet, ref->range.first);
        }
        case Node::Type::Negate: {
            const FormulaValue v = number(scalar(*node.operands[0]));
            return v.kind == Kind::Error ? v : numeric(-v.number);
        }
        case Node::Type::Percent: {
            const FormulaValue v = number(scalar(*node.operands[0]));
            return v.kind == Kind::Error ? v : numeric(v.number / 100.0);
        }
        case Node::Type::Binary: {
            FormulaValue result = scalar(*node.operands[0]);
            // Folds the chain from the left: "2-3-4" runs as (2-3)-4 = -5. Later operands are
            // still evaluated after an error, but binary() returns its left error first, so the
            // leftmost one is the result.
            for (std::size_t i = 0; i < node.operators.size(); ++i)
                result = binary(node.operators[i], result, scalar(*node.operands[i + 1]));
            return result;
        }
        case Node::Type::Call:
            return call(node);
        }
        throw Unsupported{};
    }

private:
    void spend(qint64 steps)
    {
        // The counter is left negative when it runs out, so any later formula computed with the
        // same counter is refused at its first charge.
        work_ -= steps;
        if (work_ < 0)
            throw Beyond{FormulaLimit::Work};
    }

    FormulaValue cell(const QString &sheet, const CellRef &ref)
    {
        spend(1);
        // No value at all means that the cell cannot be supplied, and the whole formula is given
        // up. This differs from an empty cell and from a cell holding an error, which are both
        // values.
        const auto value = cells_.value(sheet, ref);
        if (!value)
            throw Unsupported{};
        return *value;
    }

    // Resolves a reference or a defined name to a place. An unknown name gives nothing, which
    // scalar() turns into #NAME?.
    std::optional<Reference> referenceOf(const Node &node)
    {
        if (node.type == Node::Type::Reference)
            return node.reference;
        if (node.type != Node::Type::Name)
            return std::nullopt;
        const QString target = cells_.nameReference(node.name, sheet_);
        if (target.isEmpty())
            return std::nullopt;
        // "'Sheet name'!$C$3" or "Sheet!$C$3:$C$9"
        const qsizetype bang = target.lastIndexOf(QLatin1Char('!'));
        // The split is at the last exclamation mark because a quoted sheet name may contain one
        // itself. Doubled quotes inside the name are undone: 'It''s'!$A$1 refers to the sheet
        // It's.
        QString sheet = bang < 0 ? sheet_ : target.left(bang);
        if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
            sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        const auto range = parseCellRange(QStringView(target).mid(bang + 1));
        if (!range)
            throw Unsupported{};
        return Reference{sheet, *range};
    }

    // The range an argument stands for, its cells paid for before any is
    // read: a range the work left cannot pay for is not read at all. Nothing
    // when the argument is a value.
    std::optional<Reference> paidRange(const Node &node)
    {
        // A single cell reference counts as a range of one here, so functions treat a cell's
        // content by the rules for ranges. An unknown name gives nothing, and callers then reach
        // #NAME? through scalar().
        auto ref = isRange(node) ? referenceOf(node) : std::nullopt;
        if (!ref)
            return std::nullopt;
        const CellRange &range = ref->range;
        // Counted in 64 bits, since a full sheet of 1048576 rows by 16384 columns has more cells
        // than 32 bits can hold. Once the limit is passed, the narrower arithmetic in values()
        // cannot overflow.
        const qint64 height = qint64(range.last.row) - range.first.row + 1;
        const qint64 width = qint64(range.last.column) - range.first.column + 1;
        if (height < 1 || width < 1 || height * width > MaxRangeCells)
            throw Unsupported{};
        spend(height * width);
        return ref;
    }
    // Visits the paid range's cells that may hold something, row by row; the
    // others are empty.
    void readRange(const Reference &ref, const FormulaCells::CellVisit &visit)
    {
        // Cells reported outside the range are dropped. values() computes an index into its array
        // from the cell's position and would write out of bounds without this.
        const auto inside = [&ref, &visit](const CellRef &at, const FormulaValue &value) {
            if (ref.range.contains(at))
                visit(at, value);
        };
        if (!cells_.forEachCell(ref.sheet, ref.range, inside))
            throw Unsupported{};
    }

    // The cells of an argument, row by row: a range's cells, or the one value.
    std::vector<FormulaValue> values(const Node &node, qint32 &rows, qint32 &columns)
    {
        const auto ref = paidRange(node);
        if (!ref) {
            rows = 1;
            columns = 1;
            return {scalar(node)};
        }
        const CellRange &range = ref->range;
        rows = range.last.row - range.first.row + 1;
        columns = range.last.column - range.first.column + 1;
        // Every place starts as an empty value, so cells that are not visited need no handling.
        // The layout is row by row: in B2:C4, cell C3 lands at 1 * 2 + 1 = 3.
        std::vector<FormulaValue> out(std::size_t(rows) * std::size_t(columns));
        readRange(*ref, [&out, &range, columns](const CellRef &at, const FormulaValue &value) {
            out[std::size_t(at.row - range.first.row) * std::size_t(columns)
                + std::size_t(at.column - range.first.column)] = value;
        });
        return out;
    }
    static bool isRange(const Node &node)
    {
        return node.type == Node::Type::Reference || node.type == Node::Type::Name;
    }

    // A value in arithmetic: empty is 0, a Boolean 1 or 0, a text its number.
    static FormulaValue number(const FormulaValue &value)
    {
        // An empty cell counts as 0, but an empty text does not convert and gives #VALUE!. Numbers
        // pass through numeric() because a cell may supply one that is not finite.
        switch (value.kind) {
        case Kind::Empty:
            return FormulaValue::ofNumber(0.0);
        case Kind::Number:
            return numeric(value.number);
        case Kind::Error:
            return value;
        case Kind::Boolean:
            return FormulaValue::ofNumber(value.number);
        case Kind::Text: {
            bool ok = false;
            const double parsed = value.text.trimmed().toDouble(&ok);
            return ok && std::isfinite(parsed) ? FormulaValue::ofNumber(parsed) : valueError();
        }
        }
        return valueError();
    }
    // A value as a condition. Texts count only when they spell TRUE or FALSE in either case; a
    // text such as "1" gives #VALUE!, although arithmetic would accept it.
    static FormulaValue truth(const FormulaValue &value)
    {
        switch (value.kind) {
        case Kind::Empty:
            return FormulaValue::ofBoolean(false);
        case Kind::Number:
        case Kind::Boolean:
            return FormulaValue::ofBoolean(value.number != 0.0);
        case Kind::Error:
            return value;
        case Kind::Text:
            if (value.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                return FormulaValue::ofBoolean(true);
            if (value.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                return FormulaValue::ofBoolean(false);
            return valueError();
        }
        return valueError();
    }
    static QString textOf(const FormulaValue &value)
    {
        switch (value.kind) {
        case Kind::Number:
            return generalText(value.number);
        case Kind::Boolean:
            return value.number != 0.0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Kind::Text:
            return value.text;
        default:
            return {};
        }
    }
    // -1, 0 or 1: numbers before texts before Booleans; an empty value takes
    // the other side's kind.
    static int compare(FormulaValue a, FormulaValue b)
    {
        const auto blankAs = [](const FormulaValue &other) {
            if (other.kind == Kind::Text)
                return FormulaValue::ofText(QString());
            if (other.kind == Kind::Boolean)
                return FormulaValue::ofBoolean(false);
            return FormulaValue::ofNumber(0.0);
        };
        // The first side is settled before the second, so two empty values both become 0 and are
        // equal. An empty cell also equals the empty text and FALSE, depending on what it is
        // compared with.
        if (a.kind == Kind::Empty)
            a = blankAs(b);
        if (b.kind == Kind::Empty)
            b = blankAs(a);
        const auto rank = [](Kind kind) { return kind == Kind::Number ? 0 : kind == Kind::Text ? 1 : 2; };
        // Different kinds are ordered by kind alone, so any text is greater than any number:
        // "abc">5 is TRUE. Errors do not get this far, because binary() returns them first.
        if (rank(a.kind) != rank(b.kind))
            return rank(a.kind) < rank(b.kind) ? -1 : 1;
        if (a.kind == Kind::Text) {
            const int order = a.text.compare(b.text, Qt::CaseInsensitive);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    }

    FormulaValue binary(const QString &op, const FormulaValue &left, const FormulaValue &right)
    {
        if (left.kind == Kind::Error)
            return left;
        if (right.kind == Kind::Error)
            return right;
        if (op == QLatin1String("&")) {
            const QString a = textOf(left);
            const QString b = textOf(right);
            // The length is checked before the texts are joined, so the oversized text is not
            // built. Joining costs one step for each full 1024 characters, which makes short texts
            // free apart from their nodes.
            if (a.size() + b.size() > InputLimits::MaxFormulaTextCharacters)
                throw Beyond{FormulaLimit::Text};
            spend((a.size() + b.size()) / 1024);
            return FormulaValue::ofText(a + b);
        }
        if (op.at(0) == u'=' || op.at(0) == u'<' || op.at(0) == u'>') {
            const int order = compare(left, right);
            if (op == QLatin1String("="))
                return FormulaValue::ofBoolean(order == 0);
            if (op == QLatin1String("<>"))
                return FormulaValue::ofBoolean(order != 0);
            if (op == QLatin1String("<"))
                return FormulaValue::ofBoolean(order < 0);
            if (op == QLatin1String(">"))
                return FormulaValue::ofBoolean(order > 0);
            if (op == QLatin1String("<="))
                return FormulaValue::ofBoolean(order <= 0);
            return FormulaValue::ofBoolean(order >= 0);
        }
        FormulaValue a = number(left);
        FormulaValue b = number(right);
        if (a.kind == Kind::Error)
            return a;
        if (b.kind == Kind::Error)
            return b;
        switch (op.at(0).unicode()) {
        case u'+':
            return numeric(a.number + b.number);
        case u'-':
            return numeric(a.number - b.number);
        case u'*':
            return numeric(a.number * b.number);
        case u'/':
            // Tested first because the division would give an infinity, which numeric() would
            // report as #NUM! instead of the error for dividing by zero.
            if (b.number == 0.0)
                return FormulaValue::ofError(QStringLiteral("#DIV/0!"));
            return numeric(a.number / b.number);
        case u'^':
            // A power with no real result, such as (-8)^0.5, comes back as not a number and
            // becomes #NUM!.
            return numeric(std::pow(a.number, b.number));
        default:
            throw Unsupported{};
        }
    }

    // Every number of the arguments: a range's numbers only, a direct value
    // turned into one. The first error found instead, when there is one.
    std::optional<FormulaValue> collectNumbers(const Node &call, std::vector<double> &out)
    {
        // Conversion depends on where a value stands. With the text "5" in A1, SUM("5",A1) is 5:
        // the direct text is converted, the cell's text is passed over.
        for (const NodePtr &operand : call.operands) {
            if (const auto ref = paidRange(*operand)) {
                std::optional<FormulaValue> error;
                // A visit has no way to stop the reading, so after the first error the remaining
                // cells are ignored one by one.
                readRange(*ref, [&error, &out](const CellRef &, const FormulaValue &v) {
                    if (error)
                        return;
                    if (v.kind == Kind::Error)
                        error = v;
                    else if (v.kind == Kind::Number)
                        out.push_back(v.number);
                });
                if (error)
                    return error;
                continue;
            }
            const FormulaValue v = number(scalar(*operand));
            if (v.kind == Kind::Error)
                return v;
            out.push_back(v.number);
        }
        return std::nullopt;
    }

    // Works on the magnitude and puts the sign back at the end, so that all three ways are
    // symmetric about zero: ROUND(-2.5,0) is -3 and ROUNDUP(-1.2,0) is -2.
    static FormulaValue rounded(const FormulaValue &value, const FormulaValue &digits, const QString &how)
    {
        FormulaValue x = number(value);
        FormulaValue n = number(digits);
        if (x.kind == Kind::Error)
            return x;
        if (n.kind == Kind::Error)
            return n;
        // The digits lose their fraction, so 2.9 counts as 2. Negative digits round before the
        // decimal point: ROUND(1234,-2) scales by 0.01 to 12.34, rounds to 12 and scales back to
        // 1200.
        const double scale = std::pow(10.0, std::trunc(n.number));
        // The scaled value is first cut to 15 significant digits, so that a
        // product such as 2.675 * 100 = 267.49999999999997 rounds as written.
        const double scaled = QString::number(std::abs(x.number) * scale, 'g', 15).toDouble();
        double whole = 0.0;
        if (how == QLatin1String("ROUND"))
            whole = std::floor(scaled + 0.5);
        else if (how == QLatin1String("ROUNDUP"))
            whole = std::ceil(scaled);
        else
            whole = std::floor(scaled);
        return numeric(std::copysign(whole / scale, x.number));
    }

    FormulaValue call(const Node &node)
    {
        const QString &f = node.name;
        // Evaluates an argument at the moment it is asked for, and again if asked twice, so
        // results needed more than once are kept by the callers. An argument that is not there is
        // an empty value.
        const auto argument = [&node, this](std::size_t i) {
            return i < node.operands.size() ? scalar(*node.operands[i]) : FormulaValue{};
        };
        const std::size_t count = node.operands.size();
        if (f == QLatin1String("IF")) {
            if (count < 2 || count > 3)
                throw Unsupported{};
            FormulaValue condition = truth(argument(0));
            if (condition.kind == Kind::Error)
                return condition;
            // Only the chosen branch is evaluated. An error or an unsupported function in the
            // other branch therefore does not affect the result and costs no work.
            if (condition.number != 0.0)
                return argument(1);
            return count == 3 ? argument(2) : FormulaValue::ofBoolean(false);
        }
        if (f == QLatin1String("SUM") || f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            std::vector<double> numbers;
            if (const auto error = collectNumbers(node, numbers))
                return *error;
            if (f == QLatin1String("SUM")) {
                double total = 0.0;
                for (const double v : numbers)
                    total += v;
                return numeric(total);
            }
            // The guard is needed because the smallest or largest element of an empty list must
            // not be read. MIN or MAX over cells without numbers is 0.
            if (numbers.empty())
                return FormulaValue::ofNumber(0.0);
            return FormulaValue::ofNumber(f == QLatin1String("MIN")
                                              ? *std::min_element(numbers.begin(), numbers.end())
                                              : *std::max_element(numbers.begin(), numbers.end()));
        }
        if (f == QLatin1String("SUMPRODUCT")) {
            if (count == 0)
                throw Unsupported{};
            std::vector<std::vector<FormulaValue>> arrays;
            qint32 rows = 0, columns = 0;
            for (std::size_t i = 0; i < count; ++i) {
                qint32 r = 0, c = 0;
                // Each argument becomes an array, a single value one of 1 by 1. Shapes must agree
                // in rows and columns, not merely in size, so a row of three and a column of three
                // give #VALUE!.
                arrays.push_back(values(*node.operands[i], r, c));
                if (i == 0) {
                    rows = r;
                    columns = c;
                } else if (r != rows || c != columns) {
                    return valueError();
                }
            }
            double total = 0.0;
            // Multiplies the values at the same position and adds up the products: {1,2,3} with
            // {4,5,6} gives 4 + 10 + 18 = 32.
            for (std::size_t k = 0; k < arrays.front().size(); ++k) {
                double product = 1.0;
                for (const auto &array : arrays) {
                    const FormulaValue &v = array[k];
                    if (v.kind == Kind::Error)
                        return v;
                    // Whatever is not a number counts as 0, with no conversion, so a text or a
                    // Boolean cancels its product even when it was given directly.
                    product *= v.kind == Kind::Number ? v.number : 0.0;
                }
                total += product;
            }
            return numeric(total);
        }
        if (f == QLatin1String("ROUND") || f == QLatin1String("ROUNDUP") || f == QLatin1String("ROUNDDOWN")) {
            if (count != 2)
                throw Unsupported{};
            return rounded(argument(0), argument(1), f);
        }
        if (f == QLatin1String("ABS")) {
            if (count != 1)
                throw Unsupported{};
            const FormulaValue v = number(argument(0));
            return v.kind == Kind::Error ? v : FormulaValue::ofNumber(std::abs(v.number));
        }
        if (f == QLatin1String("NOT")) {
            if (count != 1)
                throw Unsupported{};
            const FormulaValue v = truth(argument(0));
            return v.kind == Kind::Error ? v : FormulaValue::ofBoolean(v.number == 0.0);
        }
        if (f == QLatin1String("AND") || f == QLatin1String("OR")) {
            if (count == 0)
                throw Unsupported{};
            const bool all = f == QLatin1String("AND");
            // Starts at the value that changes nothing, TRUE for AND and FALSE for OR. That is
            // also the result when every cell was passed over.
            bool result = all;
            std::optional<FormulaValue> error;
            const auto take = [&error, &result, all](const FormulaValue &v) {
                if (error)
                    return;
                const FormulaValue t = truth(v);
                if (t.kind == Kind::Error)
                    error = t;
                else
                    result = all ? (result && t.number != 0.0) : (result || t.number != 0.0);
            };
            // A decided result does not end the loop: the remaining arguments are still evaluated,
            // and an error among them replaces the result. Only an error stops it early.
            for (const NodePtr &operand : node.operands) {
                // A range's texts and empty cells are passed over.
                if (const auto ref = paidRange(*operand))
                    readRange(*ref, [&take](const CellRef &, const FormulaValue &v) {
                        if (v.kind != Kind::Text && v.kind != Kind::Empty)
                            take(v);
                    });
                else
                    take(scalar(*operand));
                if (error)
                    return *error;
            }
            return FormulaValue::ofBoolean(result);
        }
        // Reached for any function not handled above, whose arguments have then not been
        // evaluated.
        throw Unsupported{};
    }

    QString sheet_;
    FormulaCells &cells_;
    qint64 &work_;
};

} // namespace

// Reads the range cell by cell, left to right and top to bottom, and passes on empty cells too. It
// stops at the first cell that cannot be supplied; visits made before that are not undone, so
// after false the caller must discard what it gathered.
bool FormulaCells::forEachCell(const QString &sheet, const CellRange &range, const CellVisit &visit)
{
    for (qint32 r = range.first.row; r <= range.last.row; ++r) {
        for (qint32 c = range.first.column; c <= range.last.column; ++c) {
            const auto cell = value(sheet, {r, c});
            if (!cell)
                return false;
            visit({r, c}, *cell);
        }
    }
    return true;
}

// The parsed formula. One longer than the limit is refused, but as nested
// too deeply when it is that within the limit's length: the likelier damage,
// and the more telling message.
NodePtr parse(const QString &formula, const QString &sheet)
{
    if (formula.size() <= InputLimits::MaxFormulaCharacters)
        return Parser(formula, sheet).parseFormula();
    // Only the part within the limit is parsed, which keeps the cost bounded. If it is nested too
    // deeply, the Beyond thrown there passes the catch below, which takes only Unsupported.
    const QString head = formula.left(InputLimits::MaxFormulaCharacters);
    try {
        const NodePtr cut = Parser(head, sheet).parseFormula();
    } catch (const Unsupported &) {
        // Cut off mid-formula; its length is what is wrong.
    }
    // Reached whether or not the shortened text happened to parse; its tree is not used.
    throw Beyond{FormulaLimit::Length};
}

// The outcome has three forms: a value, which may be a spreadsheet error; a limit that was passed;
// or neither, when the formula cannot be computed here. Work already spent stays deducted from the
// caller's counter in all three.
FormulaOutcome computeFormula(const QString &formula, const QString &sheet, FormulaCells &cells, qint64 &work)
{
    try {
        // Reading a formula costs in proportion to its length.
        work -= 1 + formula.size() / 64;
        // Charged before parsing, so a used-up budget stops even the reading. A formula of 200
        // characters costs 1 + 3 = 4 steps.
        if (work < 0)
            throw Beyond{FormulaLimit::Work};
        const NodePtr root = parse(formula, sheet);
        FormulaValue result = Evaluator(sheet, cells, work).scalar(*root);
        // A formula that shows an empty cell shows 0.
        if (result.kind == Kind::Empty)
            result = FormulaValue::ofNumber(0.0);
        // A cell's value read as is may be a number no spreadsheet stores.
        if (result.kind == Kind::Number)
            result = numeric(result.number);
        return {result, std::nullopt};
    } catch (const Unsupported &) {
        return {};
    } catch (const Beyond &beyond) {
        return {std::nullopt, beyond.limit};
    }
}

// Computes one formula on a full budget of its own. Only the value is passed on, so a limit that
// was passed and an unsupported formula look the same to the caller; computeFormula tells them
// apart.
std::optional<FormulaValue> evaluateFormula(const QString &formula, const QString &sheet, FormulaCells &cells)
{
    qint64 work = InputLimits::MaxFormulaWork;
    return computeFormula(formula, sheet, cells, work).value;
}

} // namespace bvst
