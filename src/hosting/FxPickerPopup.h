#pragma once

#include "hosting/FxMixerPanel.h"

/** The searchable list of effects (or MIDI generators) shown in a call-out box: typing narrows
    it, Return takes the first row, a click takes a row, the strip at the bottom browses files. */
class FxMixerPanel::FxPickerPopup : public juce::Component,
                                    public juce::TextEditor::Listener
{
public:
    using Entry = FxMixerGeometry::PickerEntry;

    FxPickerPopup (std::vector<Entry> entries, bool hasDeepScan);
    ~FxPickerPopup() override;

    void dismiss();
    void pickEntry (int index);
    void refilter();
    juce::Rectangle<float> getListArea() const;

    std::function<void (const juce::String& path, const juce::String& pluginClass)> onPick;
    std::function<void()> onBrowse;
    juce::String noun { "effects" };
    const std::vector<Entry> entries;
    const bool hasDeepScan;
    std::vector<int> filtered;
    std::vector<juce::Rectangle<float>> rowAreas;
    juce::TextEditor searchBox;
    float listTop = 40.0f;
    int scrollOffset = 0;
    int hoverRow = -1;
    bool browseHover = false;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    float uiScale() const;
    juce::Rectangle<float> browseStrip() const;
};
