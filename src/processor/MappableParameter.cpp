/*
 * Implements a 0..1 host parameter whose ID stays fixed while its target and shown name change.
 * Setting or clearing a mapping updates the target and both names, and value changes are passed on
 * with the parameter's index through a callback.
 */
#include "processor/MappableParameter.h"

namespace
{
constexpr int kParameterVersionHint = 1;
constexpr float kInterval = 0.0001f;
}

MappableParameter::MappableParameter (int indexOfParameter)
    : juce::AudioParameterFloat (juce::ParameterID { parameterIdFor (indexOfParameter), kParameterVersionHint },
                                 defaultNameFor (indexOfParameter),
                                 juce::NormalisableRange<float> (0.0f, 1.0f, kInterval, 1.0f),
                                 0.0f),
      index (indexOfParameter),
      displayName (defaultNameFor (indexOfParameter))
{
}

MappableParameter::~MappableParameter() = default;

juce::String MappableParameter::parameterIdFor (int indexOfParameter)
{
    // The ID uses the zero-based index and the default name counts from one: index 0 is
    // "mappedParam0" but "Param 1". Hosts and saved state find a parameter by its ID, so changing
    // this format would break existing sessions.
    return "mappedParam" + juce::String (indexOfParameter);
}

juce::String MappableParameter::defaultNameFor (int indexOfParameter)
{
    return "Param " + juce::String (indexOfParameter + 1);
}

void MappableParameter::setMapping (int newHostedParamIndex, const juce::String& targetName, int newFxSlot)
{
    hostedParamIndex = newHostedParamIndex;
    fxSlot = newFxSlot;

    const juce::SpinLock::ScopedLockType lock (nameLock);
    mappedName = targetName;
    // With an empty target name, index 4 shows "Param 5" while getMappedName still returns an
    // empty string.
    displayName = targetName.isNotEmpty() ? targetName : defaultNameFor (index);
}

void MappableParameter::clearMapping()
{
    hostedParamIndex = kUnmapped;
    fxSlot = kInstrumentSlot;

    const juce::SpinLock::ScopedLockType lock (nameLock);
    mappedName = {};
    displayName = defaultNameFor (index);
}

juce::String MappableParameter::getMappedName() const
{
    const juce::SpinLock::ScopedLockType lock (nameLock);
    return mappedName;
}

juce::String MappableParameter::getName (int maximumStringLength) const
{
    const juce::SpinLock::ScopedLockType lock (nameLock);
    // A negative limit is raised to 0 and gives an empty name; a limit of 5 cuts "Param 12" to
    // "Param".
    return displayName.substring (0, juce::jmax (0, maximumStringLength));
}

void MappableParameter::valueChanged (float newValue)
{
    if (valueCallback)
        valueCallback (index, newValue);
}
