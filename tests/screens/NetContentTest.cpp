// The news item screen on the real root board: text pages, pictures and captions, arrows, the
// way back, answers.
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/NetContent.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJFeedFixture.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr const char* kItem = "http://feed.test/rss/a/1.xml";

// Two-letter words give the text many places to wrap, and TextLines() recognises body lines by the
// "ab" in them.
std::string Words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += i == 0 ? "ab" : " ab";
    }
    return s;
}

// One picture of a test page. An empty link with a positive height gets the address Link(i) for
// its position; an empty link with height 0 stays empty, which is how a test asks for a picture
// without a link.
struct Pic {
    std::string caption;
    int height;
    int width = 100;
    std::string link = {};
};

bool EndsWith(const std::string& s, const std::string& end) {
    // The size test comes first because the subtraction would wrap for a shorter s, and compare()
    // throws on a position past the end.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Link(size_t i) { return "http://feed.test/pics/" + std::to_string(i) + ".png"; }

// Builds the item's XML. Text and captions go in unescaped, so callers must pass strings that are
// already valid XML content. Empty text leaves out the content element altogether.
std::string Page(const std::string& text, const std::vector<Pic>& pics) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><web><title>T</title>";
    if (!text.empty()) {
        x << "<content>" << text << "</content>";
    }
    for (size_t i = 0; i < pics.size(); ++i) {
        const std::string link = pics[i].link.empty() && pics[i].height > 0 ? Link(i) : pics[i].link;
        x << "<img><title>" << pics[i].caption << "</title><link>" << link << "</link></img>";
    }
    x << "</web>";
    return x.str();
}

class NetContentTest : public KJFeedFixture {
protected:
    void TearDown() override {
        // The board was given a raw pointer to the screen, so it is emptied before the screen is
        // destroyed; the base fixture is taken down last.
        root->Root()->RemoveAllUI();
        screen.reset();
        KJFeedFixture::TearDown();
    }

    // Writes the page and its pictures, opens the screen on it and lets its arrows settle.
    void Open(const std::string& text, const std::vector<Pic>& pics, int16_t wait = 0,
              bool cachedPictures = true) {
        // Drops earlier draw calls, so the helpers below see just what this opening draws.
        surface.Clear();
        const std::u16string path = WriteFeed(kItem, Page(text, pics));
        if (cachedPictures) {
            for (size_t i = 0; i < pics.size(); ++i) {
                if (pics[i].height > 0 && pics[i].link.empty()) {
                    // The blue value carries the picture's index, so one pixel tells which picture
                    // was drawn: index 2 is 202.
                    WritePicture(Link(i), pics[i].width, pics[i].height, QColor(0, 0, 200 + int(i)));
                }
            }
        }
        screen = std::make_unique<NetContent>(main.get(), path.c_str(), wait, 0);
        Show(screen.get());
        Settle();
    }

    void Settle() { others = Pump(screen.get()); }

    // The y of each text line drawn since the last clear.
    std::vector<int> TextLines() const {
        // A set, because repaints draw the same line again; it also returns the rows from top to
        // bottom.
        std::set<int> ys;
        for (const KJDrawCall& c : surface.CallsOf("text")) {
            if (c.args.find("#65.80.123") != std::string::npos && c.text != u"-") {
                std::istringstream in(c.args);
                int x = 0;
                int y = 0;
                in >> x >> y;
                // The arguments read "x y size#colour". Captions share the body colour, so the
                // "ab" test keeps them out, and 280 is the bottom edge of the page.
                if (y < 280 && c.text.find(u"ab") != std::u16string::npos) {
                    ys.insert(y);
                }
            }
        }
        return {ys.begin(), ys.end()};
    }

    // Writes each placed picture as index@y:rows, with "cut" added when not all of its rows fit.
    // "2@267:13cut" is picture 2 at y 267 showing its first 13 rows.
    std::vector<std::string> Placed() const {
        std::vector<std::string> out;
        for (const KJNewsPages::Placed& p : screen->Placed()) {
            out.push_back(std::to_string(p.picture) + "@" + std::to_string(p.y) + ":" +
                          std::to_string(p.rows) + (p.whole ? "" : "cut"));
        }
        return out;
    }

    // A nonzero IsDisable() means the arrow is shown, the reverse of what the name suggests; the
    // first-page and last-page checks below rest on this reading.
    bool PrevShown() const { return screen->PrevArrow()->IsDisable() != 0; }
    bool NextShown() const { return screen->NextArrow()->IsDisable() != 0; }

    void Turn(uint32_t key) {
        // Cleared before the key, so the recorded calls belong to the page turned to.
        surface.Clear();
        Key(key);
        Settle();
    }

    std::unique_ptr<NetContent> screen;
    std::vector<_zTMSG> others;
};

TEST_F(NetContentTest, APageHoldsSixteenLinesOfSmallTextOrThirteenOfBig) {
    for (uint8_t big : {0, 1}) {
        // Set before Open(), since the screen is built there and has to find the font step already
        // in place.
        KJUserInfo::GetInst()->ChangePrivateIni([big](_zTPRIVATEINI& ini) { ini.fontStep = big; });
        Open(Words(600), {});
        const std::vector<int> lines = TextLines();
        const int size = big != 0 ? 16 : 12;
        EXPECT_EQ(screen->FontSize(), size);
        // Lines start at 10 and advance by size + 5. Small text puts its 16th line at 10 + 15 * 17
        // = 265, ending at 277, and a 17th would start at 282, past 280. Big text puts its 13th at
        // 10 + 12 * 21 = 262, and a 14th would start at 283.
        ASSERT_EQ(lines.size(), big != 0 ? 13u : 16u) << int(big);
        EXPECT_EQ(lines.front(), 10);
        EXPECT_EQ(lines[1] - lines[0], size + 5);
        // Open() replaces the screen on the next round, so the old one must be off the board
        // before it is destroyed.
        root->Root()->RemoveAllUI();
        screen.reset();
    }
}

TEST_F(NetContentTest, ArrowsAndFocusOnFirstMiddleAndLastPage) {
    // Four pages or more of small text.
    Open(Words(600), {});
    EXPECT_FALSE(PrevShown());
    EXPECT_TRUE(NextShown());
    EXPECT_NE(screen->NextArrow()->IsFocus(), 0);
    Turn(KEY_DOWN);
    EXPECT_EQ(screen->Pages().Current(), 1u);
    EXPECT_TRUE(PrevShown());
    EXPECT_TRUE(NextShown());
    EXPECT_NE(screen->PrevArrow()->IsFocus(), 0);
    EXPECT_EQ(TextLines().size(), 16u);
    // The limit of 10 turns ends the loop even if the next arrow never goes away.
    for (int i = 0; i < 10 && NextShown(); ++i) {
        Turn(KEY_RIGHT);
    }
    EXPECT_GE(screen->Pages().Current(), 2u);
    EXPECT_TRUE(PrevShown());
    EXPECT_FALSE(NextShown());
    EXPECT_NE(screen->PrevArrow()->IsFocus(), 0);
    const size_t last = screen->Pages().Current();
    Turn(KEY_DOWN);
    EXPECT_EQ(screen->Pages().Current(), last) << "no page after the last";
    while (PrevShown()) {
        Turn(KEY_LEFT);
    }
    EXPECT_EQ(screen->Pages().Current(), 0u);
    EXPECT_FALSE(PrevShown());
    // The shown arrow's picture in its cell.
    EXPECT_EQ(SlotAt(224, 278), 223);
}

TEST_F(NetContentTest, AShortTextShowsNoArrow) {
    Open("Only a few words.", {});
    EXPECT_FALSE(PrevShown());
    EXPECT_FALSE(NextShown());
    // Both arrow cells must stay background white; the second point is the one where the previous
    // test finds the next arrow's picture.
    EXPECT_EQ(Pixel(224, 18), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(224, 278), qRgb(255, 255, 255));
}

TEST_F(NetContentTest, PicturesFollowTheTextWithTheirCaptions) {
    // One line of text: the first picture at 27, the second at 27 + 106 + 17 = 150.
    Open("ab ab", {{"First", 106}, {"Second", 100}, {"Third", 50}});
    // The third picture starts at 150 + 100 + 17 = 267, which leaves 280 - 267 = 13 of its 50
    // rows.
    EXPECT_EQ(Placed(), (std::vector<std::string>{"0@27:106", "1@150:100", "2@267:13cut"}));
    // The page is drawn again under repaints of its area, the same each time.
    std::set<std::string> images;
    for (const KJDrawCall& c : surface.CallsOf("image")) {
        // Pictures are drawn at the left margin, x 10, so this prefix picks them out from other
        // images. The arguments are the target rectangle followed by the source rectangle.
        if (c.args.rfind("10,", 0) == 0) {
            images.insert(c.args);
        }
    }
    EXPECT_EQ(images, (std::set<std::string>{"10,27,100,106 0,0,100,106",
                                             "10,150,100,100 0,0,100,100",
                                             "10,267,100,13 0,0,100,13"}));
    bool caption = false;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        // Captions are drawn one character at a time, and "S" starts only "Second". Its y is 3
        // below the picture: 150 + 100 + 3 = 253.
        if (c.text == u"S") {
            caption = true;
            EXPECT_EQ(c.args, std::to_string(NetContent::CaptionX(u"Second")) + " 253 12#65.80.123");
        }
    }
    EXPECT_TRUE(caption);
    // The cut picture starts the next page, a page of pictures.
    EXPECT_TRUE(NextShown());
    Turn(KEY_DOWN);
    EXPECT_TRUE(screen->Pages().IsPicturePage());
    // The cut picture is drawn again from its first row at the top of the page, now with all 50
    // rows.
    EXPECT_EQ(Placed(), (std::vector<std::string>{"2@10:50"}));
    EXPECT_FALSE(NextShown());
    EXPECT_EQ(Pixel(60, 40), qRgb(0, 0, 202));
}

TEST_F(NetContentTest, APictureTallerThanAPageShowsItsTopRows) {
    // 27 + 221 + 17 leaves 15 rows; the tall picture then fills a page of its own.
    Open("ab", {{"First", 221}, {"Tall", 300}, {"Next", 40}});
    EXPECT_EQ(Placed(), (std::vector<std::string>{"0@27:221", "1@265:15cut"}));
    Turn(KEY_DOWN);
    // A page holds 280 - 10 = 270 rows. The other 30 rows of the tall picture get no page: the
    // next turn goes on to the next picture.
    EXPECT_EQ(Placed(), (std::vector<std::string>{"1@10:270cut"}));
    Turn(KEY_DOWN);
    EXPECT_EQ(Placed(), (std::vector<std::string>{"2@10:40"}));
    EXPECT_FALSE(NextShown());
}

TEST_F(NetContentTest, CaptionXByItsFirstCharacter) {
    // The first character sets the width assumed for the whole caption: 8 per character after a
    // letter such as B, 12 after '!' or a Chinese character. The result is centred in 230, so
    // "Boats" starts at (230 - 40) / 2 = 95.
    EXPECT_EQ(NetContent::CaptionX(u"Boats"), (230 - 5 * 8) / 2);
    EXPECT_EQ(NetContent::CaptionX(u"\u6e2f\u53e3"), (230 - 2 * 12) / 2);
    EXPECT_EQ(NetContent::CaptionX(u"!Sale"), (230 - 5 * 12) / 2);
    // 29 * 8 = 232 is wider than 230 and would give -1, so the margin of 10 applies.
    EXPECT_EQ(NetContent::CaptionX(std::u16string(29, u'w')), 10) << "kept inside the page";
    Open("ab", {{"Boats", 30}, {"\u6e2f\u53e3", 30}});
    std::set<std::string> at;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        if (c.text == u"B" || c.text == u"\u6e2f") {
            // Keeps "x y" and drops the size and colour after the second space.
            at.insert(c.args.substr(0, c.args.find(' ', c.args.find(' ') + 1)));
        }
    }
    // The first caption is at 27 + 30 + 3 = 60. The second picture starts at 27 + 30 + 17 = 74, so
    // its caption is at 74 + 30 + 3 = 107.
    EXPECT_EQ(at, (std::set<std::string>{"95 60", "103 107"}));
    // Caption pixels: the first letter is drawn in the caption colour below the picture.
    bool inked = false;
    for (int x = 95; x < 101; ++x) {
        for (int y = 60; y < 72; ++y) {
            inked = inked || Pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(NetContentTest, CachedItemAndPicturesShowAtOnce) {
    // With a post result of 0 the cached files are shown without any answer message; the tests
    // that set 1 have to deliver an answer for each picture.
    net.SetPostResult(0);
    Open("ab ab", {{"One", 40}, {"Two", 40}});
    EXPECT_FALSE(screen->IsFlashRunning());
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_EQ(net.Count("PostMsg 0x4018"), 2u);
}

TEST_F(NetContentTest, PicturesArriveOneByOne) {
    net.SetPostResult(1);
    Open("ab ab", {{"One", 40}, {"Two", 40}}, 0, false);
    EXPECT_TRUE(Placed().empty());
    // The number is 262144 plus the picture's index, so the last request is for picture 0 and
    // picture 1 has not been asked for yet.
    EXPECT_TRUE(EndsWith(net.Take().back(), " 262144 3"));
    // The answer carries only the kind and the index, so the file has to be on disk before the
    // message is handed over.
    WritePicture(Link(0), 80, 40, Qt::red);
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 0, 0});
    Settle();
    EXPECT_EQ(Placed(), (std::vector<std::string>{"0@27:40"}));
    EXPECT_TRUE(EndsWith(net.Take().back(), " 262145 3"));
    // An answer for another picture is not taken for the one awaited.
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 0, 0});
    Settle();
    EXPECT_EQ(Placed().size(), 1u);
    WritePicture(Link(1), 80, 40, Qt::green);
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 1, 0});
    Settle();
    // The second picture starts at 27 + 40 + 17 = 84, so the pixel at (20, 90) lies inside it.
    EXPECT_EQ(Placed(), (std::vector<std::string>{"0@27:40", "1@84:40"}));
    EXPECT_EQ(Pixel(20, 90), qRgb(0, 255, 0));
}

TEST_F(NetContentTest, AFailedPictureStopsTheFetching) {
    net.SetPostResult(1);
    Open("ab ab", {{"One", 40}, {"Two", 40}, {"Three", 40}}, 0, false);
    WritePicture(Link(0), 80, 40, Qt::red);
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 0, 0});
    Settle();
    // Empties the request log, which by now holds the request for picture 1, so the later check
    // sees only what follows the failure.
    net.Take();
    screen->OnSysMSGHandle({ANS_ERROR, NETERR_RECV_FAILED, REQ_FEED_FILE, 0});
    // The file exists and its answer arrives, so only the earlier failure can keep picture 1 off
    // the page.
    WritePicture(Link(1), 80, 40, Qt::red);
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 1, 0});
    Settle();
    EXPECT_TRUE(net.Take().empty()) << "nothing more asked for";
    EXPECT_EQ(Placed(), (std::vector<std::string>{"0@27:40"}));
    EXPECT_FALSE(NextShown());
}

TEST_F(NetContentTest, APictureWithoutAUsableLinkIsPassedOver) {
    net.SetPostResult(1);
    // Three unusable links: an empty one, one of 137 characters, and one with a non-ASCII
    // character. Their height of 0 also keeps Open() from writing files for them.
    Open("ab ab", {{"No link", 0, 100, ""}, {"Long", 0, 100, "http://feed.test/" + std::string(120, 'x')},
                   {"Wide", 0, 100, "http://feed.test/\xc3\xa9.png"}, {"Good", 40}},
         0, false);
    const std::vector<std::string> asked = net.Take();
    ASSERT_EQ(asked.size(), 1u) << "the pictures without a usable link are not asked for";
    // 262147 is 262144 + 3: skipped pictures keep their numbers, so the good one is still index 3,
    // yet it is placed directly under the text.
    EXPECT_TRUE(EndsWith(asked.back(), " 262147 3"));
    WritePicture(Link(3), 80, 40, Qt::red);
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_PICTURE, 3, 0});
    Settle();
    EXPECT_EQ(Placed(), (std::vector<std::string>{"3@27:40"}));
}

TEST_F(NetContentTest, WaitsForThePageAndIgnoresItAgain) {
    net.SetPostResult(0);
    const std::u16string path = PathOf(kItem);
    // Built by hand because Open() writes the page first, and here the file must not exist until
    // the answer comes.
    screen = std::make_unique<NetContent>(main.get(), path.c_str(), 1, 0);
    Show(screen.get());
    Settle();
    EXPECT_TRUE(screen->IsFlashRunning());
    EXPECT_FALSE(screen->Pages().HasPage());
    WriteFeed(kItem, Page("ab ab", {}));
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_ITEM, 0, 0});
    Settle();
    EXPECT_FALSE(screen->IsFlashRunning());
    EXPECT_EQ(screen->IsWaiting(), 0);
    ASSERT_TRUE(screen->Pages().HasPage());
    // 600 words would fill several pages, so a count that stays at 1 proves the new file was not
    // loaded.
    WriteFeed(kItem, Page(Words(600), {}));
    screen->OnSysMSGHandle({ANS_FEED_FILE, XMLREQ_ITEM, 0, 0});
    Settle();
    EXPECT_EQ(screen->Pages().Count(), 1u) << "the second answer is not read";
}

TEST_F(NetContentTest, ClosesToTheChannelOrTheBookcase) {
    kjchar message[KJPath::kFullUnits] = {};
    ASSERT_EQ(KJListCache::FeedPath("77", XMLREQ_SYSMSG, message, 1), 1u);
    EXPECT_NE(KJFile::ToLocalPath(message).find("/mystuff/Korvalen/system/sysmsg/77.xml"),
              std::string::npos);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // screen reads it.
    std::ofstream(KJFile::ToLocalPath(message), std::ios::binary) << Page("A message", {});
    struct Case {
        int16_t backMode;
        // 0 means no key: the case sends the click message of the return button instead.
        uint32_t key;
    };
    for (const Case c : {Case{0, KEY_SOFT_RIGHT}, Case{1, KEY_SOFT_RIGHT}, Case{1, 0}}) {
        const std::u16string path =
            c.backMode == 0 ? WriteFeed(kItem, Page("News", {})) : std::u16string(message);
        screen = std::make_unique<NetContent>(main.get(), path.c_str(), 0, c.backMode);
        screen->SetExitXmlPath(u"/channel.xml");
        Show(screen.get());
        Settle();
        ASSERT_TRUE(screen->Pages().HasPage());
        // The open screen receives the system messages; closing must hand them back to the main
        // screen, or later answers would go to a closed screen.
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), screen.get());
        if (c.key != 0) {
            Key(c.key);
        } else {
            screen->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NetContent::kReturnId, 0, 0});
        }
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
        // The closing message carries the back mode as its first argument, which tells the
        // receiver the two ways back apart.
        EXPECT_TRUE(Has(Pump(screen.get()), NAV_NEWS_ITEM_CLOSED, uintptr_t(c.backMode), 0));
        EXPECT_EQ(std::u16string(screen->GetExitXmlPath()), u"/channel.xml");
        root->Root()->RemoveAllUI();
        screen.reset();
    }
}
}  // namespace
