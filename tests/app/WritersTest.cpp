// Every writer of the program follows one rule for its target: a new file, a regular file or a
// link to one is written (through the link); a folder, FIFO, socket, device or dangling link is
// refused with the writer's own failure, and nothing is written anywhere.

#include "app/Form1.h"
#include "app/PanelView.h"
#include "app/PanelViewFile.h"
#include "operation/FareCsv.h"
#include "settings/SettingsFile.h"
#include "sound/VoiceSettings.h"
#include "support/TestSupport.h"
#include "support/WriteTargets.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

struct Writer
{
    const char *name;
    const char *fileName;
    // Writes to path; true when the writer says it wrote.
    std::function<bool(const QString &path)> write;
    QByteArray bytes; // what lands in the file; empty: anything new
};

} // namespace

TEST(Writers, EveryWriterWritesFilesAndLinksToThemAndRefusesEverythingElse)
{
    test::MessageRecorder messages;
    QTemporaryDir inputs;
    const QString csv = inputs.filePath("12.csv");
    test::writeFile(
        csv, QString::fromUtf8("停留所名,整理券番号,運賃1\n駅前,1,0\n本町,2,160\n").toUtf8());
    Form1 panel(QStringLiteral("bus"));
    PanelView view(panel, inputs.filePath("bus.view"));

    QByteArray settingsBytes;
    ASSERT_FALSE(SettingsFile::encode(SettingsRecord{}, settingsBytes));
    const Writer writers[] = {
        {"settings file", "bus.in4",
         [](const QString &path) { return !SettingsFile::write(path, SettingsRecord{}); },
         settingsBytes},
        {"voice settings",
         "bus.voice",
         [](const QString &path) { return saveVoiceSettings(path, VoiceSettings{}); },
         {}},
        {"panel view", "bus.view",
         [](const QString &path) { return PanelViewFile::write(path, PanelViewState{}); },
         PanelViewFile::format(PanelViewState{})},
        {"panel picture",
         "bus.png",
         [&](const QString &path) { return view.savePicture(path); },
         {}},
        {"fare data from a spreadsheet",
         "12.hy3",
         [&](const QString &path) { return !convertFareFile(csv, path); },
         {}},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        for (const test::TargetKind kind : test::allTargetKinds()) {
            QTemporaryDir dir;
            const test::WriteTarget target(kind, dir.path(), QString::fromLatin1(writer.fileName));
            if (!target.ready()) {
                ASSERT_TRUE(test::isDeviceKind(kind)); // no right to make device nodes here
                continue;
            }
            target.expectAfterWrite(writer.write(target.path()), writer.bytes);
        }
    }
}
