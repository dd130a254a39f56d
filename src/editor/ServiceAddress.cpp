#include "editor/ServiceAddress.h"

#include <array>
#include <cstddef>

namespace
{
// Each byte is mixed with a key that changes along the text, so the stored bytes show neither
// the address nor a repeating pattern.
constexpr unsigned char keyAt (std::size_t index)
{
    return static_cast<unsigned char> (((index * 73u + 41u) & 0xffu) ^ 0x5au);
}

template <std::size_t Length>
struct EncodedText
{
    std::array<unsigned char, Length> bytes {};
};

// Runs at compile time only: the plain text never reaches the binary.
template <std::size_t SizeWithNull>
constexpr EncodedText<SizeWithNull - 1> encode (const char (&text)[SizeWithNull])
{
    EncodedText<SizeWithNull - 1> encoded;

    for (std::size_t i = 0; i + 1 < SizeWithNull; ++i)
        encoded.bytes[i] = static_cast<unsigned char> (static_cast<unsigned char> (text[i]) ^ keyAt (i));

    return encoded;
}

constexpr auto kEncodedBase = encode ("https://services.norvalento.example/v1");

juce::String readOverrideOnce()
{
    return juce::SystemStats::getEnvironmentVariable (ServiceAddress::overrideVariable, {}).trim();
}
} // namespace

juce::String ServiceAddress::builtInBase()
{
    // Read through a volatile view so that the optimiser cannot fold the decoding back into a
    // plain string constant.
    const volatile unsigned char* encoded = kEncodedBase.bytes.data();
    std::array<char, kEncodedBase.bytes.size()> decoded {};

    for (std::size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = static_cast<char> (encoded[i] ^ keyAt (i));

    return juce::String (decoded.data(), decoded.size());
}

juce::String ServiceAddress::base()
{
    static const juce::String overrideValue = readOverrideOnce();
    return overrideValue.isNotEmpty() ? overrideValue : builtInBase();
}

juce::String ServiceAddress::join (const juce::String& baseAddress, const juce::String& endpointName)
{
    auto trimmedBase = baseAddress;

    while (trimmedBase.endsWithChar ('/'))
        trimmedBase = trimmedBase.dropLastCharacters (1);

    return trimmedBase + "/" + endpointName;
}
