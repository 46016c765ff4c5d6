#include "processor/UntrustedState.h"

#include <expat.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    /** Follows expat through a chunk's text and notes what it meets that
        JUCE's parser must not be given, although it is well-formed XML. */
    struct ParseWatch
    {
        XML_Parser parser;
        int depth = 0;
        bool rootClosed = false;
        bool refused = false;

        bool stopped() const noexcept { return refused || rootClosed; }

        void refuse() noexcept
        {
            if (! stopped())
                XML_StopParser (parser, XML_FALSE);

            refused = true;
        }
    };

    ParseWatch& watchOf (void* userData) { return *static_cast<ParseWatch*> (userData); }

    void XMLCALL onStartElement (void* userData, const XML_Char*, const XML_Char**)
    {
        auto& watch = watchOf (userData);

        if (! watch.stopped() && ++watch.depth > maximumStateNesting)
            watch.refuse();
    }

    // JUCE's parser stops reading at the end of the root element, and so does
    // the guard: whatever follows never reaches it.
    void XMLCALL onEndElement (void* userData, const XML_Char*)
    {
        auto& watch = watchOf (userData);

        if (! watch.stopped() && --watch.depth == 0)
        {
            watch.rootClosed = true;
            XML_StopParser (watch.parser, XML_FALSE);
        }
    }

    // Before the root, JUCE's parser steps over processing instructions; inside
    // an element, one followed by text sends it round the same characters for
    // ever.
    void XMLCALL onProcessingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        auto& watch = watchOf (userData);

        if (watch.depth > 0)
            watch.refuse();
    }

    // JUCE's parser expands a document type's entities by parsing their text
    // again as markup, without a limit.
    void XMLCALL onDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        watchOf (userData).refuse();
    }

    /** The bytes of a text up to its first zero byte, where every reader of
        the text stops. */
    int lengthUpToZero (const char* bytes, int numBytes)
    {
        const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, (size_t) numBytes));
        return zero != nullptr ? (int) (zero - bytes) : numBytes;
    }

    /** Whether a number's text has an exponent of more than nine significant
        digits, which JUCE's reading of numbers accumulates in an int until it
        overflows (undefined behaviour). Read the way that reading goes:
        whitespace, a sign, digits with one decimal point, then the exponent. */
    bool hasOverlongExponent (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '-' || *p == '+')
            ++p;

        for (bool pointSeen = false; p.isDigit() || (*p == '.' && ! pointSeen); ++p)
            pointSeen = pointSeen || *p == '.';

        if (*p != 'e' && *p != 'E')
            return false;

        ++p;
        if (*p == '-' || *p == '+')
            ++p;

        while (*p == '0')
            ++p;

        int significantDigits = 0;
        for (; p.isDigit(); ++p)
            ++significantDigits;

        return significantDigits > 9;
    }
}

bool stateIsUnsafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    // The text as AudioProcessor::getXmlFromBinary takes it.
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return false;

    const auto* text = static_cast<const char*> (data) + 8;
    const auto numTextBytes = lengthUpToZero (text, juce::jmin (sizeInBytes - 8, textLength));

    // UTF-8 whatever the text declares: that is how JUCE reads it.
    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"),
                                                                                &XML_ParserFree);
    if (parser == nullptr)
        return true;

    ParseWatch watch { parser.get() };
    XML_SetUserData (parser.get(), &watch);
    XML_SetElementHandler (parser.get(), onStartElement, onEndElement);
    XML_SetProcessingInstructionHandler (parser.get(), onProcessingInstruction);
    XML_SetStartDoctypeDeclHandler (parser.get(), onDocumentType);

    // A stop at the root's end reports an error too; only a closed root that
    // nothing refused is safe.
    XML_Parse (parser.get(), text, numTextBytes, XML_TRUE);
    return watch.refused || ! watch.rootClosed;
}

void dropValuesJuceCannotReadSafely (juce::ValueTree& restoredState)
{
    static const juce::Identifier valueProperty ("value");

    // Every child, whatever its type: the parameter state binds a parameter
    // to any child whose "id" names it.
    for (auto child : restoredState)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        const auto& value = child.getProperty (valueProperty);

        if ((value.isString() && hasOverlongExponent (value.toString())) || std::isnan ((float) value))
            child.removeProperty (valueProperty, nullptr);
    }
}
