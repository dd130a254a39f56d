#include "voice/panel/TakeDragRow.h"

TakeDragRow::TakeDragRow() { startTimer (pollIntervalMs); }
TakeDragRow::~TakeDragRow() = default;
void TakeDragRow::setTakeSource (std::function<juce::String()> source) { takeSource = std::move (source); }
juce::String TakeDragRow::getTakeFile() const { return {}; }
bool TakeDragRow::isTakeFile (const juce::String&) { return false; }
std::vector<float> TakeDragRow::readPeaks (const juce::File&) { return {}; }
std::vector<float> TakeDragRow::readPeaks (juce::AudioFormatReader&) { return {}; }
juce::String TakeDragRow::shownName (const juce::String& path) { return path; }
void TakeDragRow::pollTake() {}
void TakeDragRow::mouseEnter (const juce::MouseEvent&) {}
void TakeDragRow::mouseDown (const juce::MouseEvent&) {}
void TakeDragRow::mouseDrag (const juce::MouseEvent&) {}
void TakeDragRow::mouseDoubleClick (const juce::MouseEvent&) {}
void TakeDragRow::paint (juce::Graphics&) {}
void TakeDragRow::timerCallback() { pollTake(); }
