// The scan child: describes one plug-in file and prints what it found as XML on its output, a
// "PLUGINS" element with one "PLUGIN" description per type. It runs in a process of its own so
// that a plug-in that crashes or hangs while it is described takes only this process down.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc < 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI initialiser;
    const auto path = juce::String::fromUTF8 (argv[1]);

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;

    // First the formats' own description of the file, then a known-plugin list's scan, which
    // some bundles answer where the first pass finds nothing.
    try
    {
        for (auto* format : formats.getFormats())
        {
            format->findAllTypesForFile (found, path);

            if (! found.isEmpty())
                break;
        }
    }
    catch (...)
    {
    }

    if (found.isEmpty())
    {
        try
        {
            for (auto* format : formats.getFormats())
            {
                juce::KnownPluginList list;
                list.scanAndAddFile (path, true, found, *format);

                if (! found.isEmpty())
                    break;
            }
        }
        catch (...)
        {
        }
    }

    juce::XmlElement root ("PLUGINS");

    for (auto* description : found)
        if (auto xml = description->createXml())
            root.addChildElement (xml.release());

    std::cout << root.toString().toStdString() << std::flush;
    return 0;
}
