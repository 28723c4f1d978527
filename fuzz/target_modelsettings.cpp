// The model's extra settings reader. What it takes stays within its limits, an unchanged file
// writes back the very bytes it was read from, and a save of one section changes no other
// section and reads back with the new values.

#include "FuzzSupport.h"
#include "settings/ModelSettings.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = QStringLiteral("/nowhere/bus.conf");
    ModelSettings settings(path);
    settings.parse(bytes);
    fuzz::check(settings.problems().size() <= ModelSettings::MaxProblemLines + 1,
                "the problems listed are bounded");
    for (const QString &problem : settings.problems())
        fuzz::check(problem.contains(QStringLiteral("bus.conf")), "a problem names the file");
    if (!bytes.isEmpty())
        fuzz::check(settings.toText() == bytes, "an unchanged file writes back its bytes",
                    fuzz::hex(bytes));

    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("display")};
    std::map<QString, ModelSettings::Section> before;
    for (const QString &name : names)
        before[name] = settings.section(name);
    settings.setValue(QStringLiteral("display"), QStringLiteral("kind"), QStringLiteral("lcd"));
    ModelSettings back(path);
    back.parse(settings.toText());
    fuzz::check(back.value(QStringLiteral("display"), QStringLiteral("kind")) ==
                    QStringLiteral("lcd"),
                "a saved value reads back", fuzz::hex(bytes));
    for (const QString &name : names) {
        ModelSettings::Section expected = before[name];
        if (name == QStringLiteral("display"))
            expected[QStringLiteral("kind")] = QStringLiteral("lcd");
        fuzz::check(back.section(name) == expected, "a save changes only its own values",
                    fuzz::hex(bytes));
    }
    return 0;
}
