#pragma once

#include <juce_core/juce_core.h>

/** One poll of the game controller: sticks after the radial dead zone (each -1..1, Y positive
    downwards), triggers 0..1, the buttons held, and whether a controller is open. */
struct GamepadState
{
    float leftX = 0.0f, leftY = 0.0f;
    float rightX = 0.0f, rightY = 0.0f;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    bool buttonA = false, buttonB = false, buttonX = false, buttonY = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    bool leftShoulder = false, rightShoulder = false;
    bool leftStick = false, rightStick = false;
    bool startButton = false, backButton = false, guideButton = false, touchpadButton = false;
    bool connected = false;
    juce::String name;
};

/** What changed since the previous poll, true for the one poll in which it is seen. Only the
    face buttons have release edges. */
struct ButtonEdges
{
    bool aPressed = false, aReleased = false;
    bool bPressed = false, bReleased = false;
    bool xPressed = false, xReleased = false;
    bool yPressed = false, yReleased = false;
    bool dpadUpPressed = false, dpadDownPressed = false, dpadLeftPressed = false, dpadRightPressed = false;
    bool leftShoulderPressed = false, rightShoulderPressed = false;
    bool leftStickPressed = false, rightStickPressed = false;
    bool startPressed = false, backPressed = false;
};
