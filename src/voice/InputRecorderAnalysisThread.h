#pragma once

#include "voice/InputRecorder.h"

/** The recorder's analysis thread: reads the capture ring and runs the tracker (the recorder's
    runAnalysis does the work). */
class InputRecorder::AnalysisThread : public juce::Thread
{
public:
    explicit AnalysisThread (InputRecorder& owner) : juce::Thread ("Norvalento Voice Analysis"), recorder (owner) {}
    ~AnalysisThread() override { stopThread (kStopTimeoutMs); }

    void run() override { recorder.runAnalysis (*this); }

private:
    InputRecorder& recorder;
};
