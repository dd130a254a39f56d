/*
 * Turns the embedded SVG wordmark into a drawable in the caller's colours. The text is parsed to
 * XML, the backdrop path is cut out of the tree, the remaining shapes become a JUCE drawable, and
 * the marker colours are then swapped for the given ones. Each build parses the text afresh, so
 * two results share no state. The fills in the SVG must stay equal to the marker constants in
 * EditorLogo, or the swap finds nothing to replace.
 */
#include "editor/EditorLogo.h"

namespace
{
/** The wordmark: a background rectangle in the marker colour #000A1D (removed before drawing), a
    rising curve with a note head in the accent marker #62D230, and the ten letters in the letter
    marker #FDFDFD. */
const char* const kLogoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2172 724">
<path fill="#000A1D" d="M0 0H2172V724H0Z"/>
<path fill="#62D230" d="M144 444C204 444 224 276 300 276L300 320C254 320 236 488 144 488Z"/>
<path fill="#62D230" d="M296 236H384V330H296Z"/>
<path fill="#FDFDFD" d="M430 188.5 474 188.5 474 488.5 430 488.5ZM516 188.5 560 188.5 560 488.5 516 488.5ZM430 188.5 482 188.5 560 488.5 508 488.5Z"/>
<path fill="#FDFDFD" fill-rule="evenodd" d="M639.1 188.5 677.1 188.5 723.1 234.5 723.1 442.5 677.1 488.5 639.1 488.5 593.1 442.5 593.1 234.5ZM655.1 232.5 661.1 232.5 679.1 250.5 679.1 426.5 661.1 444.5 655.1 444.5 637.1 426.5 637.1 250.5Z"/>
<path fill="#FDFDFD" d="M756.2 188.5 800.2 188.5 800.2 488.5 756.2 488.5ZM800.2 188.5 850.2 188.5 886.2 224.5 886.2 312.5 850.2 348.5 800.2 348.5 800.2 304.5 834.2 304.5 842.2 296.5 842.2 240.5 834.2 232.5 800.2 232.5ZM812.2 338.5 856.2 338.5 892.2 488.5 820.2 488.5Z"/>
<path fill="#FDFDFD" d="M919.3 188.5 967.3 188.5 1006.3 488.5 958.3 488.5ZM1001.3 188.5 1049.3 188.5 1010.3 488.5 962.3 488.5Z"/>
<path fill="#FDFDFD" d="M1121.4 188.5 1169.4 188.5 1130.4 488.5 1082.4 488.5ZM1125.4 188.5 1173.4 188.5 1212.4 488.5 1164.4 488.5ZM1112.4 378.5 1182.4 378.5 1182.4 416.5 1112.4 416.5Z"/>
<path fill="#FDFDFD" d="M1245.6 188.5 1289.6 188.5 1289.6 488.5 1245.6 488.5ZM1245.6 444.5 1369.6 444.5 1369.6 488.5 1245.6 488.5Z"/>
<path fill="#FDFDFD" d="M1408.7 188.5 1452.7 188.5 1452.7 488.5 1408.7 488.5ZM1408.7 188.5 1532.7 188.5 1532.7 232.5 1408.7 232.5ZM1408.7 316.5 1514.7 316.5 1514.7 360.5 1408.7 360.5ZM1408.7 444.5 1532.7 444.5 1532.7 488.5 1408.7 488.5Z"/>
<path fill="#FDFDFD" d="M1571.8 188.5 1615.8 188.5 1615.8 488.5 1571.8 488.5ZM1657.8 188.5 1701.8 188.5 1701.8 488.5 1657.8 488.5ZM1571.8 188.5 1623.8 188.5 1701.8 488.5 1649.8 488.5Z"/>
<path fill="#FDFDFD" d="M1734.9 188.5 1868.9 188.5 1868.9 232.5 1734.9 232.5ZM1779.9 188.5 1823.9 188.5 1823.9 488.5 1779.9 488.5Z"/>
<path fill="#FDFDFD" fill-rule="evenodd" d="M1944 188.5 1982 188.5 2028 234.5 2028 442.5 1982 488.5 1944 488.5 1898 442.5 1898 234.5ZM1960 232.5 1966 232.5 1984 250.5 1984 426.5 1966 444.5 1960 444.5 1942 426.5 1942 250.5Z"/>
</svg>)svg";
} // namespace

// The pointer refers to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* getEditorLogoSvg() noexcept
{
    return kLogoSvg;
}

std::unique_ptr<juce::Drawable> buildEditorLogo (juce::Colour accent, juce::Colour text, juce::Colour background)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (kLogoSvg));

    if (xml == nullptr)
        return nullptr;

    // The background rectangle would paint a box behind the wordmark: the toolbar shows through.
    for (auto* child : xml->getChildIterator())
    {
        // Case is ignored, so a fill written #000a1d matches too. The literal repeats
        // kBackgroundMarker by hand: a change to one needs the same change in the other and in the
        // artwork.
        if (child->hasTagName ("path") && child->getStringAttribute ("fill").equalsIgnoreCase ("#000A1D"))
        {
            // Passing true deletes the element, so the iterator must not advance from it; the
            // break ends the loop first. At most one path is removed.
            xml->removeChildElement (child, true);
            break;
        }
    }

    if (! xml->hasTagName ("svg"))
        return nullptr;

    auto drawable = juce::Drawable::createFromSVG (*xml);

    if (drawable == nullptr)
        return nullptr;

    // The match is on the whole ARGB value, and a fill without opacity is opaque, hence the FF
    // alpha in the constants. The swaps run in sequence: a text colour of 0xFF62D230 would be
    // taken for the accent marker by the next line.
    drawable->replaceColour (juce::Colour (EditorLogo::kLetterMarker), text);
    drawable->replaceColour (juce::Colour (EditorLogo::kAccentMarker), accent);
    drawable->replaceColour (juce::Colour (EditorLogo::kBackgroundMarker), background);
    return drawable;
}
