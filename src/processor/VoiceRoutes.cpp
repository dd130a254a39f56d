/*
 * Stores the engine's routes and the panel's two texts as XML, restores them, and decides whether
 * a voice bus has to be opened. Writing goes through the routes by index, but reading looks each
 * one up by name, so the order of the stored children does not matter and unknown names are
 * ignored. The functions keep no state: values move directly between the XML and the engine or the
 * caller's strings.
 */
#include "processor/VoiceRoutes.h"

std::unique_ptr<juce::XmlElement> VoiceRoutes::toXml (const VoiceEngine& engine, const juce::String& slots,
                                                      const juce::String& spacing)
{
    auto element = std::make_unique<juce::XmlElement> (kElementTag);

    for (int i = 0; i < kNumRoutes; ++i)
    {
        const auto& route = engine.routes[(size_t) i];
        auto* child = element->createNewChildElement (kRouteTag);
        child->setAttribute ("n", kRouteNames[(size_t) i]);
        child->setAttribute ("on", route.on.load() ? 1 : 0);
        child->setAttribute ("t", route.target.load());
        child->setAttribute ("s", juce::String (route.smoothing.load()));
    }

    element->setAttribute ("slots", slots);
    element->setAttribute ("spacing", spacing);
    return element;
}

void VoiceRoutes::fromXml (const juce::XmlElement& element, VoiceEngine& engine, juce::String& slots,
                           juce::String& spacing, bool& loaded)
{
    for (int i = 0; i < kNumRoutes; ++i)
    {
        const juce::XmlElement* match = nullptr;

        for (auto* child : element.getChildWithTagNameIterator (kRouteTag))
        {
            if (child->getStringAttribute ("n") == kRouteNames[(size_t) i])
            {
                match = child;
                break;
            }
        }

        if (match == nullptr)
            continue;

        auto& route = engine.routes[(size_t) i];

        // The presence checks matter because a missing attribute reads as an empty string, which
        // parses to 0 and would switch the route off.
        if (match->hasAttribute ("on"))
            route.on = match->getStringAttribute ("on").getIntValue() != 0;

        if (match->hasAttribute ("t"))
            route.target = match->getStringAttribute ("t").getIntValue();

        if (match->hasAttribute ("s"))
            route.smoothing = (float) match->getStringAttribute ("s").getDoubleValue();
    }

    if (element.hasAttribute ("slots"))
        slots = element.getStringAttribute ("slots");

    if (element.hasAttribute ("spacing"))
        spacing = element.getStringAttribute ("spacing");

    loaded = true;
}

std::optional<int> VoiceRoutes::voiceBusToOpen (int requestedIndex, int currentIndex, bool busIsOpen) noexcept
{
    // Clamped before the comparison, so a request for 12 while bus 7 is open counts as choosing
    // bus 7 again.
    const int index = juce::jlimit (0, kNumVoiceBuses - 1, requestedIndex);

    // The same index with its bus closed is still returned, so that it gets opened.
    if (index == currentIndex && busIsOpen)
        return std::nullopt;

    return index;
}
