// What the mixer puts out for a trip made with clicks and for the same trip made through the
// display's controller: the same samples, frame by frame.

#include "DisplayRig.h"
#include "sound/SoundTestSupport.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QTest>

using namespace faruna;
using namespace faruna::test;

namespace {

constexpr int Buffer = AudioMixer::BufferFrames;
constexpr int PerAction = 6 * Buffer;

class ControllerSound : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        rig = std::make_unique<DisplayRig>();
        rig->ctl->setSoundPlayer(&mdlSndAPI::PlaySoundFile);
        // Sounds shorter than the time each action is given, of levels that tell them apart.
        rig->options->txtSelectSound[0]->setText(levelWave("route.wav", 0.25, 2 * Buffer));
        rig->options->txtSelectSound[7]->setText(levelWave("step.wav", 0.125, 3 * Buffer));
        rig->options->txtSelectSound[4]->setText(levelWave("chime.wav", 0.0625, Buffer));
    }
    void TearDown() override
    {
        rig.reset();
        DiskAudioTest::TearDown();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        render(PerAction);
    }

    std::unique_ptr<DisplayRig> rig;
};

TEST_F(ControllerSound, TheControllersTripSoundsAsTheClickedOne)
{
    // Clicked: route setting, data forward, tape forward (its chime), data back.
    rig->keyRoute(QStringLiteral("123"), QStringLiteral("1"));
    rig->ctl->Command1_Click(1);
    settle();
    QTest::mouseClick(rig->ctl->Command2[1], Qt::LeftButton);
    settle();
    QTest::mouseClick(rig->ctl->cmdTapeNext, Qt::LeftButton);
    settle();
    QTest::mouseClick(rig->ctl->Command2[0], Qt::LeftButton);
    settle();

    // The same through the controller, from the same start: a new route setting.
    DisplayController &c = *rig->controller;
    c.setRoute(QStringLiteral("123"), QStringLiteral("1"));
    settle();
    c.step(StepDirection::Forward);
    settle();
    c.tape(TapeAction::Next);
    settle();
    c.step(StepDirection::Back);
    settle();

    const std::vector<float> all = output();
    ASSERT_EQ(all.size(), std::size_t(8 * PerAction));
    const std::vector<float> clicked(all.begin(), all.begin() + 4 * PerAction);
    const std::vector<float> called(all.begin() + 4 * PerAction, all.end());
    EXPECT_EQ(called, clicked);
    // And it is the trip's sounds, not silence.
    EXPECT_EQ(spans(clicked), (std::vector<Span>{{0.25f, 2 * Buffer},
                                                 {0.0f, 4 * Buffer},
                                                 {0.125f, 3 * Buffer},
                                                 {0.0f, 3 * Buffer},
                                                 {0.0625f, Buffer},
                                                 {0.0f, 5 * Buffer},
                                                 {0.125f, 3 * Buffer},
                                                 {0.0f, 3 * Buffer}}));
}

} // namespace
