// Bounds an XML text before the parser sees it: the parser recurses on nesting and is quadratic on
// long sibling and attribute lists, so documents far beyond any feed are refused up front.
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class KJXmlLimits {
public:
    // Bytes of text, up to its first zero byte.
    static constexpr uint32_t kMaxBytes = 1024 * 1024;
    // Elements open at once.
    static constexpr uint32_t kMaxDepth = 256;
    // Elements, attributes, text runs and character-data sections together.
    static constexpr uint32_t kMaxNodes = 10000;
    // Attributes of one element (the parser checks each new one against all before it).
    static constexpr uint32_t kMaxAttributes = 256;

    // 1 when the text (size bytes, or up to a zero byte before that) keeps within the limits, its
    // markup is closed and no text stands outside the root element; 0 otherwise. Markup the parser
    // could read other than this scan does (a '<' inside a tag, a declaration or a processing
    // instruction) is refused as well.
    static int Check(const char* text, size_t size);
};
