/*
 * Checks the scan that decides whether a document may go to the XML parser, and that KJxml obeys
 * it. Nested and Siblings build texts with an exact depth or node count, so each limit is tried at
 * its last accepted value and one beyond. Check is first called directly; then the same kinds of
 * text go through KJxml, from memory and from files, where a refused document must look like an
 * empty one.
 */
#include "core/KJXmlLimits.h"
#include "core/KJxml.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& part, uint32_t n) {
    std::string out;
    out.reserve(part.size() * n);
    for (uint32_t i = 0; i < n; ++i) {
        out += part;
    }
    return out;
}

// Depth n also means n nodes, so the deepest accepted text must stay within the node limit as
// well.
std::string Nested(uint32_t depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); }

// A root holding n - 1 empty elements: n nodes.
std::string Siblings(uint32_t n) { return "<a>" + Repeat("<b/>", n - 1) + "</a>"; }

int Check(const std::string& text) { return KJXmlLimits::Check(text.c_str(), text.size()); }

class KJXmlLimitsFileTest : public KJDeviceRootFixture {};

} // namespace

TEST(KJXmlLimits, MarkupIsScannedTheWayTheParserReadsIt) {
    struct Case {
        const char* text;
        int ok;
    };
    // A 1 means the scan lets the text pass. Markup characters inside comments, character data and
    // quoted values must not be counted as tags, or the scan and the parser would disagree on
    // depth. Unclosed constructs, a stray end tag, a DOCTYPE with an internal subset and text
    // outside the top element are refused, though line breaks there are fine.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><a x=\"1>2\" y='3'>t<b/>&amp;</a>", 1},
        {"<a><!-- <b><b><b> --></a>", 1},
        {"<a><![CDATA[<b><b>]]></a>", 1},
        {"<?xml-stylesheet href=\"s.xsl\"?><a/>", 1},
        {"<!DOCTYPE rss PUBLIC \"-//Example//DTD RSS 0.91//EN\"><a/>", 1},
        {"", 1},
        {"<a><!-- open", 0},
        {"<a><![CDATA[open", 0},
        {"<a x=\"1\"", 0},
        {"</a>", 0},
        {"<a></a></a>", 0},
        {"<a x=\"<b>\"/>", 0},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a/>", 0},
        {"<!DOCTYPE a \"<b>\"><a/>", 0},
        {"<?pi <b> ?><a/>", 0},
        {"<a><?pi open", 0},
        {"<a>x</a>E", 0},
        {"E<a>x</a>", 0},
        {"<![CDATA[x]]><a/>", 0},
        {"\n<a>x</a>\r\n", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.text), c.ok) << c.text;
    }
    // A null text is refused whatever its length, while the empty text above passes.
    EXPECT_EQ(KJXmlLimits::Check(nullptr, 10), 0);
    // The parser stops at a zero byte, and so does the scan.
    const char withZero[] = "<a/>\0<b";
    // The given length is 8, but the scan ends at index 4; otherwise the unclosed "<b" would make
    // it fail.
    EXPECT_EQ(KJXmlLimits::Check(withZero, sizeof(withZero)), 1);
}

TEST(KJXmlLimits, DepthNodesAndSizeAreBounded) {
    EXPECT_EQ(Check(Nested(KJXmlLimits::kMaxDepth)), 1);
    EXPECT_EQ(Check(Nested(KJXmlLimits::kMaxDepth + 1)), 0);
    // The three closed elements in front add nodes but no depth, so the count has to fall again
    // when an element closes.
    EXPECT_EQ(Check(Repeat("<a/>", 3) + Nested(KJXmlLimits::kMaxDepth)), 1);
    EXPECT_EQ(Check(Siblings(KJXmlLimits::kMaxNodes)), 1);
    EXPECT_EQ(Check(Siblings(KJXmlLimits::kMaxNodes + 1)), 0);
    // Attributes, text runs and character-data sections count as nodes too.
    const std::string attribute = " x=\"1\"";
    EXPECT_EQ(Check("<a" + Repeat(attribute, KJXmlLimits::kMaxAttributes) + "/>"), 1);
    EXPECT_EQ(Check("<a" + Repeat(attribute, KJXmlLimits::kMaxAttributes + 1) + "/>"), 0);
    // Each element stays within its own attribute limit. The sum fails, since the elements and the
    // root come on top of the attributes.
    EXPECT_EQ(Check("<a>" +
                    Repeat("<b" + Repeat(attribute, KJXmlLimits::kMaxAttributes) + "/>",
                           KJXmlLimits::kMaxNodes / KJXmlLimits::kMaxAttributes) +
                    "</a>"),
              0);
    // With an even limit, kMaxNodes / 2 pairs of text and element make kMaxNodes nodes, and the
    // root is one too many.
    EXPECT_EQ(Check("<a>" + Repeat("t<b/>", KJXmlLimits::kMaxNodes / 2) + "</a>"), 0);
    EXPECT_EQ(Check("<a>" + Repeat("<![CDATA[x]]>", KJXmlLimits::kMaxNodes) + "</a>"), 0);
    // Whitespace between elements is no text node.
    EXPECT_EQ(Check("<a>" + Repeat(" \r\n\t<b/>", KJXmlLimits::kMaxNodes - 1) + "</a>"), 1);

    // Both tags replace as many characters as they contain, so the length stays exactly kMaxBytes
    // until the insert adds one.
    std::string text(KJXmlLimits::kMaxBytes, 'x');
    text.replace(0, 3, "<a>");
    text.replace(text.size() - 4, 4, "</a>");
    EXPECT_EQ(Check(text), 1);
    text.insert(3, "y");
    EXPECT_EQ(Check(text), 0);
}

TEST(KJXmlLimits, HostileDocumentsNeverReachTheParser) {
    const std::string deep = Nested(100000);
    const std::string wide = Siblings(200000);
    for (const std::string* doc : {&deep, &wide}) {
        EXPECT_EQ(Check(*doc), 0);
        KJxml xml(doc->c_str(), XMLKIND_CHANNEL);
        // The root exists even for a refused document, so callers can use it without a null check.
        EXPECT_EQ(xml.GetRoot()->GetChildsAmount(), 0u);
        EXPECT_EQ(xml.GetNetGroupsCnt(), 0);
    }
}

TEST_F(KJXmlLimitsFileTest, HostileFilesGiveAnEmptyDocument) {
    WriteDeviceFile("/mmc/mmca1/rss/deep.xml", "\xEF\xBB\xBF" + Nested(100000));
    WriteDeviceFile("/mmc/mmca1/rss/wide.xml", Siblings(200000));
    // 60000 entries of 36 bytes make more than two million bytes and 180001 nodes, though the
    // nesting is shallow.
    WriteDeviceFile("/mmc/mmca1/rss/big.xml",
                    "<group>" + Repeat("<item><title>Headline</title></item>", 60000) + "</group>");
    for (const char* name : {"deep.xml", "wide.xml", "big.xml"}) {
        KJxml xml(KJU16(Root() + "/mmc/mmca1/rss/" + name).c_str(), XMLKIND_CHANNEL);
        EXPECT_EQ(xml.GetRoot()->GetChildsAmount(), 0u);
        EXPECT_EQ(xml.GetNetGroupsCnt(), 0);
        EXPECT_EQ(xml.GetNetChannel(0), 0);
    }
}

TEST(KJXmlLimits, LargestAcceptedListStillLoads) {
    // 1 + 3 nodes per entry.
    const uint32_t entries = (KJXmlLimits::kMaxNodes - 1) / 3;
    // The text is a temporary that is gone after this statement, so the title read below must come
    // from storage that KJxml owns.
    KJxml xml(("<group>" + Repeat("<item><title>Headline</title></item>", entries) + "</group>")
                  .c_str(),
              XMLKIND_CHANNEL);
    ASSERT_EQ(xml.GetNetChannel(0), entries);
    EXPECT_EQ(std::u16string(xml.GetNetChannelTitle(0, entries - 1)), u"Headline");
}
