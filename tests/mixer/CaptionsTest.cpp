/*
 * Pins down two static functions of Captions: Lines, which breaks a long text once at the space
 * nearest its middle, and Current, which picks the text to show from a list of voices. The voices
 * are built by hand, so no mixer has to run.
 */
#include "mixer/Captions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Testing {
namespace {

TEST(CaptionsTest, LongWordsAreSplitIntoTwoLinesNearTheirMiddle) {
    struct Row {
        const char* Text;
        const char* Lines;
    };
    const Row kRows[] = {
        {"Die boot!", "Die boot!"},
        {"Lieverd, het is ontzettend. En het was zo bizar.",
         "Lieverd, het is ontzettend.\nEn het was zo bizar."},
        {"Kelto, midden in de nacht.", "Kelto, midden in de nacht."},
        {"Eenlangwoordzonderspatiesdatnietpast", "Eenlangwoordzonderspatiesdatnietpast"},
        {"", ""},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(Mixing::Captions::Lines(row.Text), row.Lines);
    }
    // A limit of 8 splits these 16 characters at the space at index 7, which leaves lines of 7 and
    // 8.
    EXPECT_EQ(Mixing::Captions::Lines("Wat doe ik hier?", 8), "Wat doe\nik hier?");
}

TEST(CaptionsTest, TheWordsShownAreTheFirstVoiceWhoseWordsSoundNow) {
    // The words sound from 1 s to 2 s of 4, so a voice's position, its third value, decides: 0.5
    // is too early, 3.0 too late, 1.5 inside, and 1.0 the first moment that counts.
    const auto clip = [](const char* aName, const char* aText) {
        auto made = std::make_shared<Engine::AudioClip>();
        made->Name = aName;
        made->Text = aText;
        made->Length = 4.0f;
        made->SpokenFrom = 1.0f;
        made->SpokenTo = 2.0f;
        return made;
    };
    const auto music = clip("piano_muziek", "");
    const auto boat = clip("scene4_die_boot", "Die boot!");
    const auto police = clip("scene_politie", "Politie!");
    using Voice = Mixing::AudioMixer::Voice;
    EXPECT_EQ(Mixing::Captions::Current({}), "");
    EXPECT_EQ(Mixing::Captions::Current({Voice{1, 1.0f, 1.5f, false, music, {}}}), "");
    EXPECT_EQ(Mixing::Captions::Current({Voice{1, 1.0f, 0.5f, false, boat, {}}}), "");
    EXPECT_EQ(Mixing::Captions::Current(
                  {Voice{1, 1.0f, 3.0f, false, boat, {}}, Voice{2, 1.0f, 1.5f, false, police, {}}}),
              "Politie!");
    // A voice at volume 0 still speaks: captions follow the words, not how loud they are.
    EXPECT_EQ(Mixing::Captions::Current({Voice{1, 0.0f, 1.0f, false, boat, {}}}), "Die boot!");
}

} // namespace
} // namespace Testing
