/*
 * Turns a JSON ticket description into a SeirikenPlugin, or refuses it at the first fault.
 * readSeirikenPlugin guards the file access and hands the bytes to parseSeirikenPlugin, which
 * checks the format and version, then the info block, then the parts that depend on it. The order
 * matters: rectangles, text fields and bar codes are checked against the info already read. The
 * Reader objects of one parse share a single fault string, which the parser passes on through why.
 */
#include "SeirikenPlugin.h"
#include "common/FileSystem.h"

#include "reslib/SeirikenBarcode.h"
#include "reslib/SeirikenDate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <initializer_list>

namespace faruna {

namespace {

// Written into PlgInfo::reserved as well as being the one version the parser accepts.
constexpr int FormatVersion = 1;
const QString FormatName = QStringLiteral("faruna-ticket");

// Reads one object, remembering the first fault; every key must be known.
class Reader
{
public:
    // The object and the fault string are held by reference, so both must outlive the Reader.
    // Callers therefore keep the JSON object in a named variable or parameter instead of passing a
    // temporary here.
    Reader(const QJsonObject &object, QString &fault, const QString &where)
        : m_object(object), m_fault(fault), m_where(where)
    {
    }

    // Refuses keys outside the list but does not require those in it; a missing key shows up when
    // its value is read. A misspelt optional key is thus reported instead of silently giving the
    // default.
    bool onlyKeys(std::initializer_list<const char *> known)
    {
        QSet<QString> allowed;
        for (const char *key : known)
            allowed.insert(QString::fromLatin1(key));
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!allowed.contains(it.key()))
                return fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
        return true;
    }

    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    // An integral number within low..high.
    bool integer(const char *key, int low, int high, int &out, std::optional<int> fallback = {})
    {
        // A missing key reads as undefined and takes the fallback; without a fallback it fails the
        // number test, which makes the key required. An explicit null is not undefined, so it is
        // refused even where a fallback exists.
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() && fallback) {
            out = *fallback;
            return true;
        }
        if (!value.isDouble())
            return fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        const double number = value.toDouble();
        // Tested as a double, before the cast, because converting a value that int cannot hold is
        // undefined behaviour. 3.0 passes as 3, while 3.5 is refused; out keeps its old value on a
        // refusal.
        if (std::floor(number) != number || number < low || number > high)
            return fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                            .arg(QLatin1String(key))
                            .arg(low)
                            .arg(high));
        out = static_cast<int>(number);
        return true;
    }

    bool text(const char *key, int maxLength, QString &out, std::optional<QString> fallback = {})
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() && fallback) {
            out = *fallback;
            return true;
        }
        if (!value.isString())
            return fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        out = value.toString();
        // The length counts UTF-16 units, so a character outside the basic plane counts as two.
        // out already holds the long text at this point, so callers must not use it after a false
        // return.
        if (out.size() > maxLength)
            return fail(
                QStringLiteral("\"%1\" is longer than %2").arg(QLatin1String(key)).arg(maxLength));
        return true;
    }

    // Unlike integer and text, this has a mandatory fallback, so a missing key is never a fault.
    bool boolean(const char *key, bool &out, bool fallback)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            out = fallback;
            return true;
        }
        if (!value.isBool())
            return fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        out = value.toBool();
        return true;
    }

    bool fail(const QString &what)
    {
        // Only the first fault is kept, since later ones may merely follow from it. Returning
        // false lets a caller report and leave in one statement.
        if (m_fault.isEmpty())
            m_fault = m_where.isEmpty() ? what : m_where + QStringLiteral(": ") + what;
        return false;
    }

private:
    const QJsonObject &m_object;
    QString &m_fault;
    QString m_where;
};

bool readInfo(const QJsonObject &object, PlgInfo &info, QString &fault)
{
    Reader r(object, fault, QStringLiteral("info"));
    if (!r.onlyKeys({"width", "height", "date", "time", "route", "stopName", "barcode", "bars",
                     "maxRoute", "barcodeScheme", "firstStop", "lastStop", "company"}))
        return false;
    // The info block has no key for this; the parser has already checked that the file's version
    // equals this constant.
    info.reserved = FormatVersion;
    // None of the thirteen keys has a fallback, so the file must state them all, even bar code
    // values on a ticket without a bar code. The chain stops at the first one that fails.
    if (!r.integer("width", 1, MaxTicketSide, info.width) ||
        !r.integer("height", 1, MaxTicketSide, info.height) ||
        !r.integer("date", 0, 1, info.date) || !r.integer("time", 0, 1, info.time) ||
        !r.integer("route", 0, 1, info.routeNo) || !r.integer("stopName", 0, 1, info.stopName) ||
        !r.integer("barcode", 0, 1, info.barcode) || !r.integer("bars", 0, MaxBars, info.bars) ||
        !r.integer("maxRoute", 0, MaxRouteNumber, info.maxRoute) ||
        !r.integer("barcodeScheme", 1, 2, info.barcodeScheme) ||
        !r.integer("firstStop", 0, MaxStopIndex, info.firstStop) ||
        !r.integer("lastStop", 0, MaxStopIndex, info.lastStop) ||
        !r.integer("company", 0, MaxCompanies, info.company))
        return false;
    // These relations matter only when a bar code is printed; otherwise maxRoute and bars may be
    // 0. The route and stop ranges are checked first, so barcodeNeededBars gets at least one route
    // and a stop range that is not reversed. Equal first and last stops are allowed and mean a
    // single stop.
    if (info.barcode == 1) {
        if (info.maxRoute < 1)
            return r.fail(QStringLiteral("a bar code needs \"maxRoute\" of 1 or more"));
        if (info.firstStop > info.lastStop)
            return r.fail(QStringLiteral("\"firstStop\" is above \"lastStop\""));
        if (info.bars < barcodeNeededBars(info))
            return r.fail(
                QStringLiteral("the bar code needs %1 bars").arg(barcodeNeededBars(info)));
    }
    return true;
}

// Names match exactly, case included: "Stop" is not a field. An unknown name gives nullopt, which
// parseTemplate turns into a fault.
std::optional<SeirikenField> fieldNamed(const QString &name)
{
    static const QList<std::pair<QString, SeirikenField>> names{
        {QStringLiteral("stop"), SeirikenField::Stop},
        {QStringLiteral("date"), SeirikenField::Date},
        {QStringLiteral("time"), SeirikenField::Time},
        {QStringLiteral("route"), SeirikenField::Route},
        {QStringLiteral("ticket"), SeirikenField::Ticket},
        {QStringLiteral("index"), SeirikenField::Index},
        {QStringLiteral("company"), SeirikenField::Company},
    };
    for (const auto &[key, field] : names) {
        if (key == name)
            return field;
    }
    return std::nullopt;
}

// A field prints only what the ticket printer supports.
bool fieldSupported(SeirikenField field, const PlgInfo &info)
{
    // Ticket and stop index have no switch in PlgInfo, so a text may use them on whatever ticket
    // it belongs to.
    switch (field) {
    case SeirikenField::Stop:
        return info.stopName == 1;
    case SeirikenField::Date:
        return info.date == 1;
    case SeirikenField::Time:
        return info.time == 1;
    case SeirikenField::Route:
        return info.routeNo == 1;
    case SeirikenField::Company:
        return info.company > 0;
    case SeirikenField::Ticket:
    case SeirikenField::Index:
        return true;
    }
    return false;
}

// "{name}" is a field, "{{" and "}}" are braces.
bool parseTemplate(const QString &text, const PlgInfo &info, QList<SeirikenTextPiece> &pieces,
                   Reader &r)
{
    // Plain characters gather here until a field or the end of the text closes the run.
    // "No.{ticket}" becomes the literal "No." and the field Ticket; "{{{stop}}}" becomes "{", the
    // field Stop and "}".
    QString literal;
    const auto flush = [&] {
        // Skipping empty runs means "{date}{time}" gives exactly two pieces, with no blank literal
        // before or between them.
        if (!literal.isEmpty())
            pieces.append({literal, std::nullopt});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Doubled braces must be tested before single ones, or "{{" would be taken as the start of
        // a field. The extra ++i steps over the second brace.
        if (c == u'{' && i + 1 < text.size() && text.at(i + 1) == u'{') {
            literal += u'{';
            ++i;
        } else if (c == u'}' && i + 1 < text.size() && text.at(i + 1) == u'}') {
            literal += u'}';
            ++i;
        } else if (c == u'{') {
            // The name ends at the first closing brace. "{}" gives an empty name, which fieldNamed
            // does not know, so it is refused.
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close < 0)
                return r.fail(QStringLiteral("\"{\" without \"}\" in a text"));
            const QString name = text.mid(i + 1, close - i - 1);
            const std::optional<SeirikenField> field = fieldNamed(name);
            if (!field)
                return r.fail(QStringLiteral("unknown field {%1}").arg(name));
            if (!fieldSupported(*field, info))
                return r.fail(QStringLiteral("field {%1} is not printed by this ticket").arg(name));
            // Text gathered before the field has to go in first, or the pieces would print out of
            // order.
            flush();
            pieces.append({QString(), field});
            // Leaves i on the closing brace; the loop's own ++i then moves past it, so it is not
            // seen as a stray one.
            i = close;
        } else if (c == u'}') {
            return r.fail(QStringLiteral("\"}\" without \"{\" in a text"));
        } else {
            literal += c;
        }
    }
    // Text after the last field, or a text with no field at all, is still waiting in literal.
    flush();
    return true;
}

bool readFont(Reader &r, SeirikenElement &element, int defaultSize)
{
    // All four font keys are optional. defaultSize comes from the element type, and because
    // integer does not range-check a fallback, the caller must pass a usable size.
    QString weight;
    QString align;
    if (!r.text("face", 64, element.face, QStringLiteral("ＭＳ ゴシック")) ||
        !r.integer("size", 4, MaxTicketSide, element.size, defaultSize) ||
        !r.text("weight", 16, weight, QStringLiteral("normal")) ||
        !r.text("align", 16, align, QStringLiteral("left")))
        return false;
    if (weight == QLatin1String("bold"))
        element.bold = true;
    else if (weight != QLatin1String("normal"))
        return r.fail(QStringLiteral("\"weight\" must be \"normal\" or \"bold\""));
    if (align == QLatin1String("left"))
        element.align = Qt::AlignLeft;
    else if (align == QLatin1String("center"))
        element.align = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        element.align = Qt::AlignRight;
    else
        return r.fail(QStringLiteral("\"align\" must be \"left\", \"center\" or \"right\""));
    return true;
}

// A box that lies on the ticket.
bool readRect(Reader &r, const PlgInfo &info, QRect &rect, int minWidth = 1, int minHeight = 1)
{
    int x = 0, y = 0, width = 0, height = 0;
    // Each value is limited to MaxTicketSide before the sums below are formed, so x + width is at
    // most 4000 and cannot overflow.
    if (!r.integer("x", 0, MaxTicketSide, x) || !r.integer("y", 0, MaxTicketSide, y) ||
        !r.integer("width", minWidth, MaxTicketSide, width) ||
        !r.integer("height", minHeight, MaxTicketSide, height))
        return false;
    // Touching the edge is allowed: on a ticket 200 wide, x 150 with width 50 fits and width 51 is
    // refused.
    if (x + width > info.width || y + height > info.height)
        return r.fail(QStringLiteral("the element does not lie on the ticket"));
    rect = QRect(x, y, width, height);
    return true;
}

bool readElement(const QJsonValue &value, const PlgInfo &info, SeirikenElement &element, int index,
                 QString &fault)
{
    const QString where = QStringLiteral("elements[%1]").arg(index);
    // A Reader needs an object to work on, so this fault is written directly, with the same
    // "elements[n]: " prefix the Reader would add.
    if (!value.isObject()) {
        fault = where + QStringLiteral(": must be an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    Reader r(object, fault, where);
    QString type;
    // The type has to be read before the keys are checked, because each type allows its own set.
    if (!r.text("type", 16, type))
        return false;

    if (type == QLatin1String("text")) {
        element.kind = SeirikenElement::Kind::Text;
        QString text;
        // The && chain stops at the first failure, and the Reader has then already recorded the
        // fault. An empty text is accepted and leaves pieces empty.
        return r.onlyKeys({"type", "x", "y", "width", "height", "text", "face", "size", "weight",
                           "align"}) &&
               readRect(r, info, element.rect) && r.text("text", MaxTextLength, text) &&
               parseTemplate(text, info, element.pieces, r) && readFont(r, element, 12);
    }
    if (type == QLatin1String("number")) {
        element.kind = SeirikenElement::Kind::Number;
        // A number is stored as a text with the single field Ticket, so the drawing code builds
        // both kinds of string the same way.
        element.pieces.append({QString(), SeirikenField::Ticket});
        // The rectangle must be read before the font, since its height is the default size: a box
        // 30 high gives size 30. A box 2 high gives 4, the same minimum that a stated size must
        // keep.
        return r.onlyKeys({"type", "x", "y", "width", "height", "face", "size", "weight", "align",
                           "digits"}) &&
               readRect(r, info, element.rect) &&
               readFont(r, element, std::max(4, element.rect.height())) &&
               r.integer("digits", 0, 5, element.digits, 0);
    }
    if (type == QLatin1String("line")) {
        element.kind = SeirikenElement::Kind::Line;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Both ends may lie on the ticket's far edge: x 200 is accepted on a ticket 200 wide, one
        // past its last pixel column.
        if (!r.onlyKeys({"type", "x1", "y1", "x2", "y2", "pen"}) ||
            !r.integer("x1", 0, info.width, x1) || !r.integer("y1", 0, info.height, y1) ||
            !r.integer("x2", 0, info.width, x2) || !r.integer("y2", 0, info.height, y2) ||
            !r.integer("pen", 1, 20, element.pen, 1))
            return false;
        element.line = QLine(x1, y1, x2, y2);
        return true;
    }
    if (type == QLatin1String("box")) {
        element.kind = SeirikenElement::Kind::Box;
        // pen is checked even when fill is true, although drawing a filled box does not use it.
        return r.onlyKeys({"type", "x", "y", "width", "height", "pen", "fill"}) &&
               readRect(r, info, element.rect) && r.integer("pen", 1, 20, element.pen, 1) &&
               r.boolean("fill", element.fill, false);
    }
    if (type == QLatin1String("barcode")) {
        element.kind = SeirikenElement::Kind::Barcode;
        // Checked first because bars is tied to what the code needs only when barcode is 1. The
        // minimum width below builds on it: 30 bars need a rectangle at least 60 wide.
        if (info.barcode != 1)
            return r.fail(QStringLiteral("a bar code on a ticket without \"barcode\": 1"));
        // Every bar needs a slot of two pixels at least, and a short bar half the height.
        return r.onlyKeys({"type", "x", "y", "width", "height"}) &&
               readRect(r, info, element.rect, 2 * info.bars, 4);
    }
    return r.fail(QStringLiteral("unknown element type \"%1\"").arg(type));
}

} // namespace

std::optional<SeirikenPlugin> parseSeirikenPlugin(QByteArrayView bytes, QString *why)
{
    QString fault;
    // A fault recorded by a Reader wins over the text passed in. Call sites that follow a failed
    // Reader therefore pass an empty string, and the others describe the fault themselves.
    const auto refuse = [&](const QString &what) -> std::optional<SeirikenPlugin> {
        if (why)
            *why = fault.isEmpty() ? what : fault;
        return std::nullopt;
    };
    // Bounds the work before parsing starts: 1048576 bytes are still accepted, one more is not.
    if (bytes.size() > MaxPluginBytes)
        return refuse(QStringLiteral("the file is larger than 1 MB"));

    QJsonParseError error;
    // fromRawData wraps the caller's bytes without copying them, so they must stay valid until the
    // parse is done.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("not JSON: ") + error.errorString());
    if (!document.isObject())
        return refuse(QStringLiteral("the file must hold one object"));
    const QJsonObject top = document.object();

    SeirikenPlugin plugin;
    Reader r(top, fault, QString());
    QString format;
    int version = 0;
    if (!r.onlyKeys(
            {"format", "version", "info", "notes", "companies", "dateLayout", "elements"}) ||
        !r.text("format", 64, format) ||
        !r.integer("version", FormatVersion, FormatVersion, version))
        return refuse(QString());
    if (format != FormatName)
        return refuse(QStringLiteral("\"format\" must be \"%1\"").arg(FormatName));

    // toObject() on another kind of value gives an empty object, which would be reported as a
    // missing width; this test names the real fault.
    if (!top.value(QLatin1String("info")).isObject())
        return refuse(QStringLiteral("\"info\" must be an object"));
    // Must come before the date layout, companies and elements, all of which are checked against
    // plugin.info.
    if (!readInfo(top.value(QLatin1String("info")).toObject(), plugin.info, fault))
        return refuse(QString());

    if (!r.text("notes", MaxNotesLength, plugin.notes, QString()))
        return refuse(QString());

    if (!r.text("dateLayout", MaxDateLayoutLength, plugin.dateLayout, QString()))
        return refuse(QString());
    // Asks whether the key is there, not whether its text is empty: a missing layout skips these
    // checks, while one given as "" still goes through them.
    if (r.has("dateLayout")) {
        QString what;
        if (plugin.info.date != 1)
            return refuse(QStringLiteral("a date layout on a ticket that prints no date"));
        if (!isDateLayout(plugin.dateLayout, &what))
            return refuse(what);
    }

    const QJsonValue companies = top.value(QLatin1String("companies"));
    // The list may be left out, which leaves companies empty. If present it must be an array; null
    // is refused.
    if (!companies.isUndefined()) {
        if (!companies.isArray())
            return refuse(QStringLiteral("\"companies\" must be a list of texts"));
        const QJsonArray names = companies.toArray();
        if (names.size() > MaxCompanies)
            return refuse(QStringLiteral("more than %1 companies").arg(MaxCompanies));
        for (const QJsonValue &name : names) {
            if (!name.isString() || name.toString().size() > MaxTextLength)
                return refuse(QStringLiteral("\"companies\" must be a list of texts"));
            plugin.companies.append(name.toString());
        }
    }
    // Only this direction is a fault: names may be listed while company is 0.
    if (plugin.info.company > 0 && plugin.companies.isEmpty())
        return refuse(QStringLiteral("company switching without company names"));

    const QJsonValue elements = top.value(QLatin1String("elements"));
    // The key is required, but the list may be empty and then gives a ticket on which nothing is
    // drawn.
    if (!elements.isArray())
        return refuse(QStringLiteral("\"elements\" must be a list"));
    const QJsonArray list = elements.toArray();
    if (list.size() > MaxElements)
        return refuse(QStringLiteral("more than %1 elements").arg(MaxElements));
    plugin.elements.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A fresh element on each pass, so that values such as bold or fill do not carry over from
        // the one before.
        SeirikenElement element;
        if (!readElement(list.at(i), plugin.info, element, static_cast<int>(i), fault))
            return refuse(QString());
        plugin.elements.append(std::move(element));
    }
    return plugin;
}

std::optional<SeirikenPlugin> readSeirikenPlugin(const QString &path, QString *why)
{
    const auto refuse = [why](const QString &what) -> std::optional<SeirikenPlugin> {
        if (why)
            *why = what;
        return std::nullopt;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("no file"));
    const QFileInfo info(path);
    // Folders, FIFOs, devices and sockets are not plug-ins; a FIFO would block the read.
    if (!info.isFile())
        return refuse(QStringLiteral("not a regular file"));
    // Turns a large file away before it is opened. The parser repeats the limit on the bytes
    // actually read, since the size can change in between.
    if (info.size() > MaxPluginBytes)
        return refuse(QStringLiteral("the file is larger than 1 MB"));
    QFile file(path);
    if (!openRegularFile(file))
        return refuse(QStringLiteral("cannot be opened"));
    // Read at the size it has (a plug-in is a few kilobytes), with one byte more that tells a
    // file that grew since it was looked at; that one is read on to one byte more than
    // allowed, which the parser refuses when it grew past the limit.
    QByteArray bytes = file.read(info.size() + 1);
    // For a file of 3000 bytes the first read asks for 3001, and getting only 3000 ends it here.
    // If 3001 arrive, the rest is read up to a total of 1048577 bytes. A file that shrank is
    // parsed as far as it was read.
    if (bytes.size() > info.size())
        bytes += file.read(MaxPluginBytes + 1 - bytes.size());
    return parseSeirikenPlugin(bytes, why);
}

} // namespace faruna
