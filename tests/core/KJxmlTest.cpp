/*
 * Checks how KJxml turns a document into a tree of KJNode and then into an index of groups,
 * channels or news images. The kind given to the constructor picks which index is built, and the
 * accessors answer from that index with 0 or null where there is no entry. A char pointer is taken
 * as the document itself and a kjchar pointer as the path of a file, so the pointer type decides
 * what is read. The tests compare trees through Flat and look at nodes through Child. The last one
 * checks the UTF-8 decoder on its own.
 */
#include "core/KJxml.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, so a test that relies on the data should
// check for that first.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(KJ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text, or "(null)" so that a missing text shows in a failed comparison.
std::u16string Str(const kjchar* s) { return s == nullptr ? u"(null)" : std::u16string(s); }

// The list holds untyped values, hence the cast. The index must be below the number of children.
KJNode* Child(KJNode* node, int32_t i) { return static_cast<KJNode*>(node->GetChilds()->Value(i)); }

// Widens byte by byte, which is right for ASCII only.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Ids and texts of the subtree, depth first, each with its number of children.
void Flatten(KJNode* node, std::u16string& out) {
    // Writes a node as [text#id/children...]. A node with text x, id 7 and no children gives
    // [x#7/0]; the text of any children goes in before the closing bracket, so the nesting shows
    // in the string.
    out += u"[" + Str(node->GetText()) + u"#" + Wide(std::to_string(node->GetID())) + u"/" +
           Wide(std::to_string(node->GetChildsAmount()));
    for (uint32_t i = 0; i < node->GetChildsAmount(); ++i) {
        Flatten(Child(node, static_cast<int32_t>(i)), out);
    }
    out += u"]";
}

// Two equal results mean the same texts, ids, order and nesting, so one comparison covers the
// whole tree.
std::u16string Flat(KJxml& xml) {
    std::u16string out;
    Flatten(xml.GetRoot(), out);
    return out;
}

// Every count 0 and every text null.
void ExpectNoIndex(KJxml& xml) {
    EXPECT_EQ(xml.GetNetGroupsCnt(), 0);
    EXPECT_EQ(xml.GetNetGroupsTitle(0), nullptr);
    EXPECT_EQ(xml.GetNetChannel(0), 0);
    EXPECT_EQ(xml.GetNetChannelTitle(0, 0), nullptr);
    EXPECT_EQ(xml.GetNetChannelUrl(0, 0), nullptr);
    EXPECT_EQ(xml.GetNetChannelTime(0, 0), nullptr);
    EXPECT_EQ(xml.GetNewsUnitTitle(), nullptr);
    EXPECT_EQ(xml.GetNewsUnitContent(), nullptr);
    EXPECT_EQ(xml.GetNewsImageCnt(), 0);
    EXPECT_EQ(xml.GetNewsImageTitle(0), nullptr);
    EXPECT_EQ(xml.GetNewsImageUrl(0), nullptr);
    EXPECT_EQ(xml.GetNewsImageFileName(0), nullptr);
    // With no image in the index there is nothing to attach a name to, so the setter must report
    // 0.
    EXPECT_EQ(xml.SetNewsImageFileName(0, u"a.jpg"), 0);
}

// Nothing read: no tree below the root either.
void ExpectEmpty(KJxml& xml) {
    ExpectNoIndex(xml);
    EXPECT_EQ(xml.GetRoot()->GetChildsAmount(), 0u);
}

class KJxmlFileTest : public KJDeviceRootFixture {
protected:
    // The UTF-16 result makes KJxml choose its file constructor.
    std::u16string Path(const std::string& devicePath) const { return KJU16(Root() + devicePath); }
};

} // namespace

TEST(KJxml, TreeHoldsEveryNodeInDocumentOrderWithoutAttributes) {
    // Ids run depth first: the document node is 3902, a is 3903, "one" inside b is 3905, c is 3906
    // and the character data is 3908. The attribute x takes neither an id nor a place among the
    // children. "two" and the section after it stay separate nodes, which makes four children of
    // a.
    KJxml xml("<a x=\"1\"><b>one</b><c/>two<![CDATA[<three>]]></a>", XMLKIND_NEWS);
    KJNode* root = xml.GetRoot();
    EXPECT_EQ(root->GetID(), 3900u);
    EXPECT_EQ(Str(root->GetText()), u"DATA");
    KJNode* doc = Child(root, 0);
    EXPECT_EQ(doc->GetID(), 3902u);
    EXPECT_EQ(Str(doc->GetText()), u"#document");
    KJNode* a = Child(doc, 0);
    EXPECT_EQ(a->GetID(), 3903u);
    ASSERT_EQ(a->GetChildsAmount(), 4u);
    EXPECT_EQ(Str(Child(a, 0)->GetText()), u"b");
    EXPECT_EQ(Str(Child(Child(a, 0), 0)->GetText()), u"one");
    EXPECT_EQ(Child(Child(a, 0), 0)->GetID(), 3905u);
    EXPECT_EQ(Str(Child(a, 1)->GetText()), u"c");
    EXPECT_EQ(Child(a, 1)->GetID(), 3906u);
    EXPECT_EQ(Str(Child(a, 2)->GetText()), u"two");
    EXPECT_EQ(Str(Child(a, 3)->GetText()), u"<three>");
    EXPECT_EQ(Child(a, 3)->GetID(), 3908u);
    EXPECT_EQ(a->GetValue(), nullptr);
    EXPECT_EQ(a->GetType(), 0);
}

TEST_F(KJxmlFileTest, ByteOrderMarkGivesTheSameTree) {
    std::string feed = ReadData("newslist.xml");
    // Without this check, missing test data would let the tree comparisons below pass on empty
    // documents.
    ASSERT_FALSE(feed.empty());
    WriteDeviceFile("/mmc/mmca1/rss/plain.xml", feed);
    WriteDeviceFile("/mmc/mmca1/rss/marked.xml", "\xEF\xBB\xBF" + feed);
    KJxml plain(Path("/mmc/mmca1/rss/plain.xml").c_str(), XMLKIND_CHANNEL);
    KJxml marked(Path("/mmc/mmca1/rss/marked.xml").c_str(), XMLKIND_CHANNEL);
    EXPECT_GT(plain.GetRoot()->GetChildsAmount(), 0u);
    EXPECT_EQ(Flat(plain), Flat(marked));
    EXPECT_EQ(marked.GetNetChannel(0), 3);
    EXPECT_EQ(Str(marked.GetNetChannelTitle(0, 0)), u"Harbour bridge reopens after repairs");
    // The same bytes from memory must also lose the mark, so the skipping cannot depend on reading
    // a file.
    KJxml buffer(("\xEF\xBB\xBF" + feed).c_str(), XMLKIND_CHANNEL);
    EXPECT_EQ(Flat(plain), Flat(buffer));
    // The file name holds two Chinese characters, so the path has to survive the way from UTF-16
    // back to the form the file system takes.
    const std::string wideName = "/mmc/mmca1/rss/\xE6\x96\xB0\xE9\x97\xBB.xml";
    WriteDeviceFile(wideName, "\xEF\xBB\xBF" + feed);
    KJxml named(Path(wideName).c_str(), XMLKIND_CHANNEL);
    EXPECT_EQ(Flat(plain), Flat(named));
}

TEST_F(KJxmlFileTest, MissingEmptyOrMalformedFileGivesAnEmptyDocument) {
    WriteDeviceFile("/mmc/mmca1/rss/empty.xml", "");
    // The name element is closed by the wrong tag. One such error drops the whole document, not
    // just the part behind it.
    WriteDeviceFile("/mmc/mmca1/rss/bad.xml", "<groups><group><name>World</group></groups>");
    WriteDeviceFile("/mmc/mmca1/rss/mark.xml", "\xEF\xBB\xBF");
    WriteDeviceFile("/mmc/mmca1/rss/cut.xml", ReadData("kjcn.xml").substr(0, 200));
    // The empty name leaves the path of the directory itself, which must fail like a missing file.
    for (const char* name : {"none.xml", "empty.xml", "bad.xml", "mark.xml", "cut.xml", ""}) {
        std::u16string path = Path(std::string("/mmc/mmca1/rss/") + name);
        for (uint8_t kind : {XMLKIND_GROUPS, XMLKIND_CHANNEL, XMLKIND_NEWS}) {
            KJxml xml(path.c_str(), kind);
            ExpectEmpty(xml);
        }
    }
    // The cast selects the file constructor; a bare nullptr would fit both pointer types.
    KJxml none(static_cast<const kjchar*>(nullptr), XMLKIND_GROUPS);
    ExpectEmpty(none);
}

TEST(KJxml, NamesMatchInAnyLetterCase) {
    // The upper-case GROUPS, Group, NAME and the mixed gRoUp must all match. groupx must not, so
    // names are compared in full and the count is 3 out of four children.
    KJxml xml("<GROUPS><Group><NAME>A</NAME></Group><group><Title>B</Title></group>"
              "<gRoUp/><groupx/></GROUPS>",
              XMLKIND_GROUPS);
    EXPECT_EQ(xml.GetNetGroupsCnt(), 3);
    EXPECT_EQ(Str(xml.GetNetGroupsTitle(0)), u"A");
    EXPECT_EQ(Str(xml.GetNetGroupsTitle(1)), u"B");
    EXPECT_EQ(xml.GetNetGroupsTitle(2), nullptr);
    // The way down is root, document node, top element.
    KJNode* top = Child(Child(xml.GetRoot(), 0), 0);
    EXPECT_EQ(GetKeyCnt(top, u"group"), 3u);
    EXPECT_EQ(GetKeyCnt(top, u"GROUP"), 3u);
    // With several matches the first child in document order is returned.
    EXPECT_EQ(GetKeyNode(top, u"GrOuP"), Child(top, 0));
    EXPECT_EQ(GetKeyNode(top, u"grou"), nullptr);
    EXPECT_EQ(GetKeyCnt(nullptr, u"group"), 0u);
    EXPECT_EQ(GetKeyNode(nullptr, u"group"), nullptr);
    EXPECT_EQ(GetKeyNode(top, nullptr), nullptr);
}

TEST(KJxml, GroupsDocument) {
    KJxml xml(ReadData("kjcn.xml").c_str(), XMLKIND_GROUPS);
    ASSERT_EQ(xml.GetNetGroupsCnt(), 3);
    EXPECT_EQ(Str(xml.GetNetGroupsTitle(0)), u"World News");
    EXPECT_EQ(Str(xml.GetNetGroupsTitle(1)), u"Sport");
    EXPECT_EQ(Str(xml.GetNetGroupsTitle(2)), u"Technology");
    EXPECT_EQ(xml.GetNetChannel(0), 3);
    EXPECT_EQ(xml.GetNetChannel(1), 2);
    // A group without channels still counts as a group; just its channel count is 0.
    EXPECT_EQ(xml.GetNetChannel(2), 0);
    EXPECT_EQ(Str(xml.GetNetChannelTitle(0, 1)), u"Asia Pacific");
    EXPECT_EQ(Str(xml.GetNetChannelUrl(0, 1)), u"world-asia");
    EXPECT_EQ(Str(xml.GetNetChannelTitle(0, 2)), u"Americas");
    EXPECT_EQ(Str(xml.GetNetChannelUrl(0, 2)), u"world-americas");
    EXPECT_EQ(Str(xml.GetNetChannelTitle(1, 0)), u"Football");
    EXPECT_EQ(Str(xml.GetNetChannelUrl(1, 0)), u"sport-football");
    // This kind carries no times, so the accessor gives null even for a channel that exists.
    EXPECT_EQ(xml.GetNetChannelTime(0, 0), nullptr);
    EXPECT_EQ(xml.GetNewsImageCnt(), 0);
    EXPECT_EQ(xml.GetNewsUnitTitle(), nullptr);

    // The top element fits but has no group children. In the next document the top element itself
    // has the wrong name; both end with a count of 0.
    KJxml noGroups("<groups><web/></groups>", XMLKIND_GROUPS);
    EXPECT_EQ(noGroups.GetNetGroupsCnt(), 0);
    KJxml otherTop("<group><name>x</name></group>", XMLKIND_GROUPS);
    EXPECT_EQ(otherTop.GetNetGroupsCnt(), 0);
}

TEST(KJxml, ChannelDocuments) {
    // One expected entry. A time of "(null)" stands for a missing one, since Str turns a null text
    // into that.
    struct Entry {
        uint16_t index;
        const char16_t* title;
        const char16_t* url;
        const char16_t* time;
    };
    // A data file with its expected group title and the entries to compare, which need not be all
    // that the file holds.
    struct Feed {
        const char* file;
        const char16_t* title;
        std::vector<Entry> entries;
    };
    // A "group" top element with "channel" entries, and a "channel" one with "item" entries.
    const Feed feeds[] = {
        {"channel.xml",
         u"World News",
         {{0, u"Top stories", u"http://feeds.example.com/world/top.xml", u"2024-03-05 08:00"},
          {1, u"Business", u"http://feeds.example.com/world/business.xml", u"2024-03-05 07:30"},
          {2, u"Science", u"http://feeds.example.com/world/science.xml", u"(null)"}}},
        {"newslist.xml",
         u"Top stories",
         {{1, u"Caf\u00e9 owners welcome the new market rules",
           u"http://feeds.example.com/world/top/1002.xml", u"2024-03-05 07:40"},
          {2, u"Storm warning for the north & east coasts",
           u"http://feeds.example.com/world/top/1003.xml", u"2024-03-05 06:10"}}},
    };
    for (const Feed& feed : feeds) {
        KJxml xml(ReadData(feed.file).c_str(), XMLKIND_CHANNEL);
        ASSERT_EQ(xml.GetNetGroupsCnt(), 1) << feed.file;
        EXPECT_EQ(Str(xml.GetNetGroupsTitle(0)), feed.title);
        // Both files hold three entries, while the second table lists two of them.
        ASSERT_EQ(xml.GetNetChannel(0), 3);
        for (const Entry& e : feed.entries) {
            EXPECT_EQ(Str(xml.GetNetChannelTitle(0, e.index)), e.title);
            EXPECT_EQ(Str(xml.GetNetChannelUrl(0, e.index)), e.url);
            EXPECT_EQ(Str(xml.GetNetChannelTime(0, e.index)), e.time);
        }
    }
}

TEST(KJxml, ChannelDocumentEdges) {
    // The document counts as one group although its title reads null: without entries even a name
    // that is present is not reported.
    KJxml bare("<group><name>Empty</name></group>", XMLKIND_CHANNEL);
    EXPECT_EQ(bare.GetNetGroupsCnt(), 1);
    EXPECT_EQ(bare.GetNetGroupsTitle(0), nullptr);
    EXPECT_EQ(bare.GetNetChannel(0), 0);
    EXPECT_EQ(bare.GetNetChannelTitle(0, 0), nullptr);

    KJxml channelTop("<channel><title>No entries</title></channel>", XMLKIND_CHANNEL);
    EXPECT_EQ(channelTop.GetNetGroupsCnt(), 1);
    EXPECT_EQ(channelTop.GetNetGroupsTitle(0), nullptr);
    // The channel lies below an rss element. It is not searched for at depth, so nothing is
    // indexed.
    KJxml none("<rss><channel/></rss>", XMLKIND_CHANNEL);
    EXPECT_EQ(none.GetNetGroupsCnt(), 0);

    // With both names present the "channel" children are the entries, and only they.
    KJxml mixed("<group><item><title>i1</title></item><channel><title>c1</title></channel>"
                "<item><title>i2</title></item><channel><title>c2</title></channel></group>",
                XMLKIND_CHANNEL);
    ASSERT_EQ(mixed.GetNetChannel(0), 2);
    EXPECT_EQ(Str(mixed.GetNetChannelTitle(0, 0)), u"c1");
    EXPECT_EQ(Str(mixed.GetNetChannelTitle(0, 1)), u"c2");

    // An empty element is found but has no text; the other name is not tried.
    KJxml emptyTitle("<group><name/><title>T</title><item><title/><name>N</name></item></group>",
                     XMLKIND_CHANNEL);
    EXPECT_EQ(emptyTitle.GetNetGroupsTitle(0), nullptr);
    EXPECT_EQ(emptyTitle.GetNetChannelTitle(0, 0), nullptr);
}

TEST(KJxml, NewsPage) {
    // The news index holds one title, one content text and a list of images; the group accessors
    // stay at 0.
    KJxml xml(ReadData("news.xml").c_str(), XMLKIND_NEWS);
    EXPECT_EQ(Str(xml.GetNewsUnitTitle()), u"Harbour bridge reopens after repairs");
    EXPECT_EQ(Str(xml.GetNewsUnitContent()).substr(0, 24), u"The harbour bridge reope");
    ASSERT_EQ(xml.GetNewsImageCnt(), 2);
    EXPECT_EQ(Str(xml.GetNewsImageTitle(0)), u"The bridge at dawn");
    EXPECT_EQ(Str(xml.GetNewsImageUrl(0)), u"http://img.example.com/1001/bridge.jpg");
    EXPECT_EQ(Str(xml.GetNewsImageTitle(1)), u"Workers on the deck");
    EXPECT_EQ(Str(xml.GetNewsImageUrl(1)), u"http://img.example.com/1001/deck.jpg");
    EXPECT_EQ(xml.GetNetGroupsCnt(), 0);

    // File names are not part of the document. They start as null and are set by the caller for
    // each image separately.
    EXPECT_EQ(xml.GetNewsImageFileName(1), nullptr);
    EXPECT_EQ(xml.SetNewsImageFileName(1, u"first.jpg"), 1);
    // A second call replaces the first name.
    EXPECT_EQ(xml.SetNewsImageFileName(1, u"second.jpg"), 1);
    EXPECT_EQ(Str(xml.GetNewsImageFileName(1)), u"second.jpg");
    EXPECT_EQ(xml.GetNewsImageFileName(0), nullptr);
    // A null name and an index beyond the two images are refused, but an empty name is accepted
    // and later reads as empty, not as null.
    EXPECT_EQ(xml.SetNewsImageFileName(0, nullptr), 0);
    EXPECT_EQ(xml.SetNewsImageFileName(2, u"x.jpg"), 0);
    EXPECT_EQ(xml.SetNewsImageFileName(0, u""), 1);
    EXPECT_EQ(Str(xml.GetNewsImageFileName(0)), u"");

    // Any kind other than 0 and 1 reads a news page.
    KJxml other(ReadData("news.xml").c_str(), 7);
    EXPECT_EQ(other.GetNewsImageCnt(), 2);
    // The groups document is well formed, so its tree is kept and just the index is empty. That is
    // why ExpectNoIndex is used here and not ExpectEmpty.
    KJxml noPage(ReadData("kjcn.xml").c_str(), XMLKIND_NEWS);
    ExpectNoIndex(noPage);
}

TEST(KJxml, AccessorsOutOfRangeGiveNullOrZero) {
    KJxml groups(ReadData("kjcn.xml").c_str(), XMLKIND_GROUPS);
    KJxml news(ReadData("news.xml").c_str(), XMLKIND_NEWS);
    struct Case {
        uint16_t group;
        uint16_t item;
    };
    // The groups hold 3, 2 and 0 channels. {0, 3} is one past the first group and would hit group
    // 1 if the channels were numbered in a single run; {0, 5} lies past all five. 0xFFFF catches a
    // bounds check that adds one in 16 bits and wraps to 0.
    const Case cases[] = {{0, 3}, {0, 5}, {1, 2}, {2, 0}, {3, 0}, {0xFFFF, 0}, {0, 0xFFFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(groups.GetNetChannelTitle(c.group, c.item), nullptr);
        EXPECT_EQ(groups.GetNetChannelUrl(c.group, c.item), nullptr);
        EXPECT_EQ(groups.GetNetChannelTime(c.group, c.item), nullptr);
    }
    EXPECT_EQ(groups.GetNetGroupsTitle(3), nullptr);
    EXPECT_EQ(groups.GetNetChannel(3), 0);
    EXPECT_EQ(groups.GetNetChannel(0xFFFF), 0);
    // The page has two images, so 2 is the first index out of range.
    for (uint16_t i : {2, 3, 0xFFFF}) {
        EXPECT_EQ(news.GetNewsImageTitle(i), nullptr);
        EXPECT_EQ(news.GetNewsImageUrl(i), nullptr);
        EXPECT_EQ(news.GetNewsImageFileName(i), nullptr);
    }
}

TEST(KJxml, AccentedChineseAndWideTexts) {
    struct Case {
        const char* utf8;
        const char16_t* text;
    };
    // The cases cover sequences of two, three and four bytes. A four-byte character does not fit
    // one 16-bit unit and becomes a single U+FFFD. The literal with the middle dot is split
    // because the b after \xB7 would otherwise be read as another hex digit.
    const Case cases[] = {
        {"Caf\xC3\xA9 na\xC3\xAFve \xC3\x9C", u"Caf\u00e9 na\u00efve \u00dc"},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         u"\u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430"},
        {"a\xC2\xB7" "b \xDF\xBF", u"a\u00b7b \u07ff"},
        {"\xE6\x96\xB0\xE9\x97\xBB\xE5\xA4\xB4\xE6\x9D\xA1", u"\u65b0\u95fb\u5934\u6761"},
        {"x\xF0\x9F\x98\x80y", u"x\ufffdy"},
    };
    for (const Case& c : cases) {
        // The second element has a Chinese name, which shows that element names are decoded the
        // same way as text.
        std::string doc = std::string("<web><title>") + c.utf8 + "</title><\xE5\x9B\xBE/></web>";
        KJxml xml(doc.c_str(), XMLKIND_NEWS);
        EXPECT_EQ(Str(xml.GetNewsUnitTitle()), c.text);
        KJNode* web = Child(Child(xml.GetRoot(), 0), 0);
        EXPECT_EQ(Str(Child(web, 1)->GetText()), u"\u56fe");
    }
    // Bytes the parser takes as malformed UTF-8 leave the document empty.
    KJxml cut("<web><title>ab\xE4\xB8</title></web>", XMLKIND_NEWS);
    ExpectEmpty(cut);
}

TEST(KJxml, Utf8DecodingStaysInBoundsAndReplacesBadSequences) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // A bad sequence gives U+FFFD, but how many bytes one replacement covers depends on the case.
    // A lead byte without a valid continuation is replaced alone and the next byte is read afresh,
    // so E4 78 AD gives a replacement, x and another replacement. A complete overlong three-byte
    // form or a surrogate gives one, the two bytes C0 AF give two, and a sequence cut off by the
    // end gives one.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE4\xB8\xAD", u"\u4e2d"},
        {"a\xE4\xB8", u"a\ufffd"},       // three-byte lead in the last two bytes
        {"a\xE4", u"a\ufffd"},           // three-byte lead in the last byte
        {"\xC3", u"\ufffd"},             // two-byte lead at the end
        {"\xC3x", u"\ufffdx"},           // two-byte lead without a continuation
        {"\xE4x\xAD", u"\ufffdx\ufffd"}, // broken three-byte sequence
        {"\x80z", u"\ufffdz"},           // lone continuation byte
        {"\xC0\xAF", u"\ufffd\ufffd"},   // overlong
        {"\xE0\x80\xAF", u"\ufffd"},     // overlong three-byte
        {"\xED\xA0\x80", u"\ufffd"},     // surrogate
        {"\xF0\x9F\x98\x80!", u"\ufffd!"},
        {"\xF0\x9F\x98", u"\ufffd"}, // four-byte lead cut short
        {"\xF0", u"\ufffd"},
        {"\xFF\xFE", u"\ufffd\ufffd"},
        {"", u""},
    };
    for (const Case& c : cases) {
        // Exactly n units and the terminator, so the sanitizer sees any write beyond them.
        auto n = static_cast<uint32_t>(c.bytes.size());
        // The copy has no zero byte behind it, so the decoder must go by n and not look for a
        // terminator.
        std::vector<char> src(c.bytes.begin(), c.bytes.end());
        // n + 1 units are enough because no byte yields more than one unit. The '#' filling shows
        // whether the terminator was really written.
        std::vector<kjchar> dst(n + 1, u'#');
        uint32_t units = UTF_8ToU_2(src.data(), n, dst.data());
        EXPECT_EQ(std::u16string(dst.data()), c.text) << c.bytes;
        // The returned count leaves out the terminator.
        EXPECT_EQ(units, c.text.size());
    }
    kjchar one[1] = {u'#'};
    // A null source still ends the target as an empty text, even though the length says 4. A null
    // target gives 0 and nothing is written.
    EXPECT_EQ(UTF_8ToU_2(nullptr, 4, one), 0u);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(UTF_8ToU_2("a", 1, nullptr), 0u);
}
