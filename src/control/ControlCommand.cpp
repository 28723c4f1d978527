/*
 * Turns a command name and a JSON body into a checked ControlCommand, or into the ControlError
 * that says why it can't be one. parseCommand looks the name up in the table from readers(),
 * parses the body into an object and hands it to that command's reader through a Fields. The
 * reader takes each field it knows by name, and Fields remembers those names. Only once the reader
 * has succeeded is the object searched for names nobody took, so a reader has to ask for every
 * field it accepts, even optional ones. The first error met ends the parsing.
 */
#include "ControlCommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <functional>

namespace faruna {

namespace {

using Result = std::variant<ControlCommand, ControlError>;

// One JSON object being read: each field is taken once, and what is left over is unknown.
class Fields
{
public:
    explicit Fields(QJsonObject object) : m_object(std::move(object)) {}

    // Meaningful only after the reader has run, since it compares the object's keys with the names
    // taken so far. It reports one leftover key, cut to 64 characters so that a huge name sent by
    // the client does not come back whole in the error.
    std::optional<ControlError> unknown() const
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_taken.contains(it.key()))
                return ControlError::unknownField(it.key().left(64));
        }
        return std::nullopt;
    }

    // A required or optional text; digits-only checks are the caller's.
    std::variant<std::optional<QString>, ControlError> text(const QString &name)
    {
        // Noted before the value is looked at, so a field that is absent, null or of the wrong
        // type still counts as known.
        m_taken << name;
        const QJsonValue value = m_object.value(name);
        // An explicit null is treated like an absent field: the result is an empty optional, and
        // the caller decides whether that is an error.
        if (value.isUndefined() || value.isNull())
            return std::optional<QString>();
        if (!value.isString())
            return ControlError::wrongType(name, QStringLiteral("string"));
        return std::optional<QString>(value.toString());
    }

    std::variant<std::optional<bool>, ControlError> boolean(const QString &name)
    {
        m_taken << name;
        const QJsonValue value = m_object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::optional<bool>();
        if (!value.isBool())
            return ControlError::wrongType(name, QStringLiteral("boolean"));
        return std::optional<bool>(value.toBool());
    }

    // A whole number within min..max.
    std::variant<std::optional<int>, ControlError> integer(const QString &name, int min, int max)
    {
        m_taken << name;
        const QJsonValue value = m_object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::optional<int>();
        if (!value.isDouble())
            return ControlError::wrongType(name, QStringLiteral("number"));
        const double number = value.toDouble();
        // JSON has one number type, so 3.0 passes as 3 while 2.5 is refused as not an integer.
        if (!std::isfinite(number) || number != std::floor(number))
            return ControlError::wrongType(name, QStringLiteral("integer"));
        // Checked while still a double: something like 1e12 is refused here, before the cast to
        // int, which could not hold it.
        if (number < min || number > max)
            return ControlError::outOfRange(name, QStringLiteral("%1～%2").arg(min).arg(max),
                                            QStringLiteral("%1..%2").arg(min).arg(max));
        return std::optional<int>(int(number));
    }

private:
    QJsonObject m_object;
    QStringList m_taken;
};

// Accepts 1 to maxDigits ASCII digits. The explicit range matters: QChar::isDigit would also let
// through full-width and other Unicode digits.
bool digitsOnly(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A text field that must be one of a few words, each mapped to a value.
template <typename T>
std::variant<T, ControlError> choice(Fields &fields, const QString &name,
                                     std::initializer_list<std::pair<const char *, T>> words)
{
    // The word is mandatory here, unlike in Fields::text: absent or null becomes a missing-field
    // error. The match is exact, including case, and a word that fits nothing gets an error
    // listing the allowed ones, collected as the loop passes them.
    auto read = fields.text(name);
    if (auto *error = std::get_if<ControlError>(&read))
        return *error;
    const std::optional<QString> word = std::get<std::optional<QString>>(read);
    if (!word)
        return ControlError::missingField(name);
    QStringList allowed;
    for (const auto &[text, value] : words) {
        if (*word == QLatin1String(text))
            return value;
        allowed << QString::fromLatin1(text);
    }
    const QString list = allowed.join(QStringLiteral(", "));
    return ControlError::outOfRange(name, QStringLiteral("%1 のいずれか").arg(list),
                                    QStringLiteral("one of %1").arg(list));
}

Result route(Fields &fields)
{
    ControlCommand command{ControlCommand::Kind::Route};
    auto route = fields.text(QStringLiteral("route"));
    if (auto *error = std::get_if<ControlError>(&route))
        return *error;
    // Both fields are taken before either is judged, so a section of the wrong type is reported
    // ahead of a missing route.
    auto section = fields.text(QStringLiteral("section"));
    if (auto *error = std::get_if<ControlError>(&section))
        return *error;
    const auto routeText = std::get<std::optional<QString>>(route);
    if (!routeText)
        return ControlError::missingField(QStringLiteral("route"));
    if (!digitsOnly(*routeText, 5))
        return ControlError::outOfRange(QStringLiteral("route"), QStringLiteral("1～5桁の数字"),
                                        QStringLiteral("1 to 5 digits"));
    // A trip starts at section 1 unless told otherwise, as the keypad's default.
    const QString sectionText =
        std::get<std::optional<QString>>(section).value_or(QStringLiteral("1"));
    // The default passes this check too. An empty string is not replaced by the default, as it is
    // present, and is refused here.
    if (!digitsOnly(sectionText, 3))
        return ControlError::outOfRange(QStringLiteral("section"), QStringLiteral("1～3桁の数字"),
                                        QStringLiteral("1 to 3 digits"));
    // Kept as text, so leading zeros survive: "007" stays "007".
    command.route = *routeText;
    command.section = sectionText;
    return command;
}

Result step(Fields &fields)
{
    ControlCommand command{ControlCommand::Kind::Step};
    // The type is spelled out because a template argument cannot be deduced from the nested
    // braces.
    auto direction =
        choice<StepDirection>(fields, QStringLiteral("direction"),
                              {{"forward", StepDirection::Forward}, {"back", StepDirection::Back}});
    if (auto *error = std::get_if<ControlError>(&direction))
        return *error;
    command.direction = std::get<StepDirection>(direction);
    return command;
}

Result onOff(Fields &fields, ControlCommand::Kind kind)
{
    ControlCommand command{kind};
    auto on = fields.boolean(QStringLiteral("on"));
    if (auto *error = std::get_if<ControlError>(&on))
        return *error;
    // Tests whether the field was given, not its value: {"on": false} goes on to the next line.
    if (!std::get<std::optional<bool>>(on))
        return ControlError::missingField(QStringLiteral("on"));
    command.on = *std::get<std::optional<bool>>(on);
    return command;
}

Result backlight(Fields &fields)
{
    ControlCommand command{ControlCommand::Kind::Backlight};
    auto state = choice<int>(fields, QStringLiteral("state"), {{"off", 0}, {"on1", 1}, {"on2", 2}});
    if (auto *error = std::get_if<ControlError>(&state))
        return *error;
    command.backlight = std::get<int>(state);
    return command;
}

Result tape(Fields &fields)
{
    ControlCommand command{ControlCommand::Kind::Tape};
    auto action = choice<TapeAction>(
        fields, QStringLiteral("action"),
        {{"next", TapeAction::Next}, {"back", TapeAction::Back}, {"stop", TapeAction::Stop}});
    if (auto *error = std::get_if<ControlError>(&action))
        return *error;
    command.tape = std::get<TapeAction>(action);
    return command;
}

Result scroll(Fields &fields)
{
    ControlCommand command{ControlCommand::Kind::Scroll};
    auto speed = fields.integer(QStringLiteral("speed"), 1, 2000);
    if (auto *error = std::get_if<ControlError>(&speed))
        return *error;
    auto pause = fields.integer(QStringLiteral("pause"), 0, 3000);
    if (auto *error = std::get_if<ControlError>(&pause))
        return *error;
    command.speed = std::get<std::optional<int>>(speed);
    command.pauseMs = std::get<std::optional<int>>(pause);
    // Either field alone is enough, and {"pause": 0} counts as given. With neither, the error
    // names speed.
    if (!command.speed && !command.pauseMs)
        return ControlError::missingField(QStringLiteral("speed"));
    return command;
}

struct CommandReader
{
    const char *name;
    std::function<Result(Fields &)> read;
};

// Built on the first call and shared afterwards; its order is the order of commandNames(). A new
// command needs a row here. The stop row takes no field, so any field sent with it ends up as
// unknown.
const std::vector<CommandReader> &readers()
{
    static const std::vector<CommandReader> table = {
        {"route", route},
        {"step", step},
        {"erase", [](Fields &f) { return onOff(f, ControlCommand::Kind::Erase); }},
        {"backlight", backlight},
        {"late-night", [](Fields &f) { return onOff(f, ControlCommand::Kind::LateNight); }},
        {"tape", tape},
        {"scroll", scroll},
        {"stop", [](Fields &) -> Result { return ControlCommand{ControlCommand::Kind::Stop}; }},
    };
    return table;
}

} // namespace

QStringList commandNames()
{
    QStringList names;
    for (const CommandReader &reader : readers())
        names << QString::fromLatin1(reader.name);
    return names;
}

std::variant<ControlCommand, ControlError> parseCommand(QStringView name, QByteArrayView body)
{
    const CommandReader *reader = nullptr;
    for (const CommandReader &r : readers()) {
        if (name == QLatin1String(r.name))
            reader = &r;
    }
    if (!reader)
        return ControlError::unknownCommand();

    QJsonObject object;
    // An empty or blank body stands for an object without fields: enough for stop, while route
    // then reports its missing field.
    if (!body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError)
            return ControlError::badJson();
        if (!document.isObject())
            return ControlError::notAnObject();
        object = document.object();
    }
    Fields fields(object);
    Result result = reader->read(fields);
    if (std::holds_alternative<ControlError>(result))
        return result;
    // Comes after the reader's own errors: for erase, {"on": 1, "x": 2} reports the wrong type of
    // on, and {"on": true, "x": 2} the unknown x.
    if (const auto unknown = fields.unknown())
        return *unknown;
    return result;
}

} // namespace faruna
