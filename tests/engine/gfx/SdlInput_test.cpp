/*
 * Hand-built SDL events go through SdlInput::Feed, and the static Input queries are then checked
 * for the state they should produce. The fixture's helpers fill in the event fields and pass a
 * fixed window size along. Calling world.Frame() moves to the next frame, which ends one-frame
 * states such as a fresh press while held buttons stay down. The test of a very short touch also
 * calls BeginFrame before feeding each frame's events, because its outcome depends on frame
 * boundaries.
 */
#include "engine/gfx/backend/SdlInput.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Input.h"
#include "engine/core/TestWorld.h"

namespace engine::gfx {
namespace {

// Every expected pointer and touch position below follows from this size, since y is flipped
// against the height and finger coordinates are scaled by both.
constexpr int kWidth = 800, kHeight = 600;

class GfxSdlInput : public ::testing::Test {
protected:
    void Feed(const SDL_Event& e) { input.Feed(e, kWidth, kHeight); }
    void Button(Uint8 button, bool down, int x = 10, int y = 20) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Feed(e);
    }
    void Key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        Feed(e);
    }
    // SDL gives finger positions as fractions of the window, measured from the top left, not as
    // pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Feed(e);
    }

    test::World world;
    SdlInput input;
};

TEST_F(GfxSdlInput, MouseButtonsIncludeBothSideButtonsAndThePointerCountsFromTheBottom) {
    struct Case {
        Uint8 sdl;
        int game;
    };
    // The game's numbering differs from SDL's, where the middle button comes before the right one,
    // so a plain subtraction would swap the two.
    for (Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2},
                   Case{SDL_BUTTON_X1, 3}, Case{SDL_BUTTON_X2, 4}}) {
        SCOPED_TRACE(c.game);
        Button(c.sdl, true, 100, 150);
        EXPECT_TRUE(Input::GetMouseButtonDown(c.game));
        EXPECT_TRUE(Input::GetMouseButton(c.game));
        world.Frame();
        EXPECT_TRUE(Input::GetMouseButton(c.game)) << "held";
        EXPECT_FALSE(Input::GetMouseButtonDown(c.game));
        Button(c.sdl, false, 100, 150);
        EXPECT_TRUE(Input::GetMouseButtonUp(c.game));
        EXPECT_FALSE(Input::GetMouseButton(c.game));
        world.Frame();
    }
    // SDL counts y from the top and the game from the bottom: 600 - 150 = 450.
    EXPECT_EQ(Input::MousePosition(), Vector2(100.f, 450.f));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // A flipped wheel reports its movement with the opposite sign, so 2 has to arrive as -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Feed(wheel);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0.f, -2.f));
}

TEST_F(GfxSdlInput, KeysReachNamedButtonsAndRepeatsAreNotNewPresses) {
    Key(SDLK_ESCAPE, true);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    world.Frame();
    Key(SDLK_ESCAPE, true, true);
    EXPECT_FALSE(Input::GetButtonDown("Cancel")) << "a held key repeating";
    EXPECT_TRUE(Input::GetButton("Cancel"));
    Key(SDLK_ESCAPE, false);
    EXPECT_TRUE(Input::GetButtonUp("Cancel"));

    struct Case {
        SDL_Keycode sdl;
        // Inside the fixture's tests Key alone means the helper method, so the type needs its
        // namespace. Key::Q still works because a name before :: is looked up without regard to
        // functions.
        engine::Key game;
    };
    for (Case c : {Case{SDLK_q, Key::Q}, Case{SDLK_1, Key::Num1}, Case{SDLK_F4, Key::F4}, Case{SDLK_RETURN, Key::Enter},
                   Case{SDLK_AC_BACK, Key::Escape}, Case{SDLK_LSHIFT, Key::LeftShift}}) {
        Key(c.sdl, true);
        EXPECT_TRUE(Input::GetKey(c.game)) << static_cast<int>(c.game);
        Key(c.sdl, false);
    }

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The second letter takes more than one byte in UTF-8, so this shows that text passes through
    // whole.
    std::strcpy(text.text.text, "Añ");
    Feed(text);
    EXPECT_EQ(Input::InputString(), "Añ");
}

TEST_F(GfxSdlInput, FingersBecomeTouchesWithSmallIdsAndPhases) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 1.f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    // 0.25 * 800 = 200 across, and 600 - 0.25 * 600 = 450 up.
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(200.f, 450.f));
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
    world.Frame();

    Finger(SDL_FINGERMOTION, 9001, 0.3f, 0.25f);
    Finger(SDL_FINGERUP, 42, 0.5f, 1.f);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Ended);
    world.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);

    Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f);
    // Finger 42 held id 1 until its ending frame was over; finger 9001 still holds 0, so 1 is the
    // smallest free id.
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1) << "a freed id is given again";
    Finger(SDL_FINGERUP, 12345, 0.f, 0.f);
    EXPECT_EQ(Input::TouchCount(), 2) << "an unknown finger is ignored";
}

TEST_F(GfxSdlInput, AFingerLiftedInTheFrameItTouchedIsSeenPressedOnceThenEnds) {
    input.BeginFrame();
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    ASSERT_EQ(Input::TouchCount(), 1);
    // Both events came in one frame, yet the touch must first show as Began, or game code would
    // miss the tap. Its end is held back until the next frame.
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    world.Frame();

    input.BeginFrame();
    Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1) << "an ending touch keeps its id through its frame";
    world.Frame();

    input.BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The short tap is gone, so the second finger moves to index 0 but keeps id 1. Code following
    // a finger must go by FingerId, not by index.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 1);
}

TEST_F(GfxSdlInput, ResizingTheWindowChangesTheScreenSize) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1024;
    e.window.data2 = 576;
    Feed(e);
    EXPECT_EQ(Input::ScreenSize(), Vector2(1024.f, 576.f));
}

}  // namespace
}  // namespace engine::gfx
