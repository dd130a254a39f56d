#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A graphics context that notes where drawing would put ink: the union of the device-pixel
    bounds of every fill, stroke, image and glyph, each limited to the clip in force. Without a
    target it draws nothing, so a painter can be run through it for the price of building its
    shapes; with a target it forwards every call there as well and answers the target's queries,
    so one pass both draws and measures.

    The bounds are conservative (a pixel of antialiasing on every side, glyphs as boxes larger than
    any glyph of their font, clips reduced to their bounding boxes), never too small: whatever the
    painter draws lies inside them. */
class InkBoundsRecorder final : public juce::LowLevelGraphicsContext
{
public:
    /** target may be null (measure only). Its origin and clip are its own; the recorder starts at
        the identity transform and with clipArea as its clip, which should match the target's. */
    explicit InkBoundsRecorder (juce::Rectangle<int> clipArea, juce::LowLevelGraphicsContext* target = nullptr);
    ~InkBoundsRecorder() override;

    InkBoundsRecorder (const InkBoundsRecorder&) = delete;
    InkBoundsRecorder& operator= (const InkBoundsRecorder&) = delete;

    /** The ink since the last call, and starts the next measure empty. */
    juce::Rectangle<int> takeInk() noexcept;

    //==============================================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;

    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;

    void saveState() override;
    void restoreState() override;

    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override;

    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        /** In device pixels. */
        juce::Rectangle<int> clip;
        juce::Font font;
    };

    /** A recorder is made for every redraw of a picture: its first state and its stack of saved
        states come from those of recorders gone (one set per thread), so making one takes no
        memory once a few have been. */
    static const State& blankState();
    static std::vector<std::vector<State>>& spareStacks();

    /** Adds a shape's user-space bounds, under the given extra transform. */
    void addInk (juce::Rectangle<float> userBounds, const juce::AffineTransform& extra = {});
    void narrowClip (juce::Rectangle<float> userBounds, const juce::AffineTransform& extra = {});

    juce::LowLevelGraphicsContext* target;
    State state;
    std::vector<State> saved;
    juce::Rectangle<int> ink;
};
