/*
 * Fake section boards that write the commands they receive as text lines to one shared log, so
 * that a test can compare order and arguments across boards. Most queries are not logged; they
 * read the maker's answers at the time of the call, so a test can change an answer while a board
 * is alive. The maker hands its boards a pointer to the log and, where they need it, to its own
 * answers. Both must therefore outlive the boards, whose destructors still write to the log.
 */
#include "tests/screens/KJFakeSectionBoards.h"

#include <string>

// Null gives "-" and an empty text gives nothing, so the log tells the two apart. Each unit is cut
// to its low byte, which keeps ASCII only: 0x4E2D would come out as 0x2D, also "-".
std::string KJFakeText(const kjchar* text) {
    if (text == nullptr) {
        return "-";
    }
    std::string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

namespace {
std::string Tip(int on, const kjchar* text) {
    return "AddTiShi " + std::to_string(on) + " " + KJFakeText(text);
}

// p1 holds the minute and p2 the hour. Only the minute is padded: p1 = 5 with p2 = 9 gives "9:05".
std::string Clock(_zTMSG clock) {
    std::string minute = std::to_string(clock.p1);
    return std::to_string(clock.p2) + ":" + (minute.size() < 2 ? "0" : "") + minute;
}

// The pointer belongs to the string passed in, so that must be a lasting object and not a
// temporary; the callers pass members.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

constexpr _zTCOLOR kNoColor{0, 0, 0, 0};
} // namespace

// The serial number goes into each log line, so a test can tell a rebuilt bookcase from the one
// before it, as in "bookcase 2 new 0".
KJFakeBookcase::KJFakeBookcase(KJCallLog* log, const KJFakeBoardAnswers* answers, int serial,
                               int32_t startView)
    : UIBoard(7000, 240, 262, kNoColor, 0), m_log(log), m_answers(answers),
      m_name("bookcase " + std::to_string(serial)) {
    m_log->Add(m_name + " new " + std::to_string(startView));
}

KJFakeBookcase::~KJFakeBookcase() { m_log->Add(m_name + " deleted"); }

void KJFakeBookcase::AddTiShi(int on, const kjchar* text) { m_log->Add(m_name + " " + Tip(on, text)); }

void KJFakeBookcase::ReSetLeftListCoo() { m_log->Add(m_name + " ReSetLeftListCoo"); }

void KJFakeBookcase::AddUserInfo() { m_log->Add(m_name + " AddUserInfo"); }

// Only the id and the low 32 bits of p1 are logged; a difference in p2 does not show. The 1 is
// returned for any message.
int KJFakeBookcase::OnUserMSGHandle(_zTMSG msg) {
    m_log->Add(m_name + " user " + KJHexId(msg.id) + " " + KJHexId(static_cast<uint32_t>(msg.p1)));
    return 1;
}

// Points straight into the maker's answers, so changing sysMsgName afterwards can alter or
// invalidate a pointer already handed out.
const char* KJFakeBookcase::GetXmlPath() { return OrNull(m_answers->sysMsgName); }

_MAG_CATALOG_ITEM* KJFakeBookcase::GetHotCurSel() { return m_answers->hotRecord; }

int KJFakeBookcase::OnSysMSGHandle(_zTMSG msg) {
    m_log->Add(m_name + " sys " + KJHexId(msg.id));
    return 1;
}

KJFakeContentBoard::KJFakeContentBoard(KJCallLog* log, const KJFakeBoardAnswers* answers)
    : UIBoard(5001, 240, 262, kNoColor, 0), m_log(log), m_answers(answers) {
    m_log->Add("content new");
}

KJFakeContentBoard::~KJFakeContentBoard() { m_log->Add("content deleted"); }

void KJFakeContentBoard::SetTopStaInfo() { m_log->Add("content SetTopStaInfo"); }

void KJFakeContentBoard::GetTopStaInfo() { m_log->Add("content GetTopStaInfo"); }

void KJFakeContentBoard::PostMsgFindLeftList() { m_log->Add("content PostMsgFindLeftList"); }

void KJFakeContentBoard::SetLAndRNet(int on) { m_log->Add("content SetLAndRNet " + std::to_string(on)); }

void KJFakeContentBoard::PostMsgFindXML() { m_log->Add("content PostMsgFindXML"); }

void KJFakeContentBoard::AddTiShi(int on, const kjchar* text) { m_log->Add("content " + Tip(on, text)); }

void KJFakeContentBoard::StopFlashAllUI() { m_log->Add("content StopFlashAllUI"); }

const _MAG_CATALOG_ITEM* KJFakeContentBoard::GetHotCurSel() const { return m_answers->hotRecord; }

int32_t KJFakeContentBoard::GetHotCurSelIndex() const { return m_answers->hotIndex; }

uint32_t KJFakeContentBoard::GetCurSelNameIDNotBook() const { return m_answers->titleId; }

// The answer is copied into the board first, so the returned pointer survives a change to the
// answers and holds until the next call or the board's deletion. An empty answer becomes null.
const char* KJFakeContentBoard::GetXMLUrl() {
    m_url = m_answers->xmlUrl;
    return OrNull(m_url);
}

// Works as GetXMLUrl does, but spells out the null test because OrNull takes narrow strings only.
const kjchar* KJFakeContentBoard::GetNetTitle() {
    m_title = m_answers->netTitle;
    return m_title.empty() ? nullptr : m_title.c_str();
}

void KJFakeContentBoard::BackSetFocus() { m_log->Add("content BackSetFocus"); }

int KJFakeContentBoard::OnSysMSGHandle(_zTMSG msg) {
    m_log->Add("content sys " + KJHexId(msg.id));
    return 1;
}

// The id and size go to UIBoard as given and into the log, for example "store new 5200 240x262
// kind 1".
KJFakeStoreBoard::KJFakeStoreBoard(KJCallLog* log, uint32_t id, _zTSIZE size, int32_t kind)
    : UIBoard(id, static_cast<uint32_t>(size.w), static_cast<uint32_t>(size.h), kNoColor, 0),
      m_log(log) {
    m_log->Add("store new " + std::to_string(id) + " " + std::to_string(size.w) + "x" +
               std::to_string(size.h) + " kind " + std::to_string(kind));
}

KJFakeStoreBoard::~KJFakeStoreBoard() { m_log->Add("store deleted"); }

void KJFakeStoreBoard::RemovePerSon() { m_log->Add("store RemovePerSon"); }

void KJFakeStoreBoard::RePaintBot() { m_log->Add("store RePaintBot"); }

void KJFakeStoreBoard::SetPerson(_zTMSG clock) { m_log->Add("store SetPerson " + Clock(clock)); }

void KJFakeStoreBoard::StopFlashMagBoard() { m_log->Add("store StopFlashMagBoard"); }

int KJFakeStoreBoard::OnSysMSGHandle(_zTMSG msg) {
    m_log->Add("store sys " + KJHexId(msg.id));
    return 1;
}

// A string cannot be built from a null pointer, so a null path is stored as empty; the log line
// uses the argument itself and still shows "-".
KJFakeChannelBoard::KJFakeChannelBoard(KJCallLog* log, const KJFakeBoardAnswers* answers,
                                       const kjchar* path, int16_t mode)
    : UIBoard(5800, 240, 320, kNoColor, 0), m_log(log), m_answers(answers),
      m_path(path != nullptr ? path : u"") {
    m_log->Add("channel new " + std::to_string(mode) + " " + KJFakeText(path));
}

KJFakeChannelBoard::~KJFakeChannelBoard() { m_log->Add("channel deleted"); }

const char* KJFakeChannelBoard::GetRightUrl() {
    m_url = m_answers->rightUrl;
    return OrNull(m_url);
}

void KJFakeChannelBoard::GetLeftAndRight(int32_t& sub, int32_t& item) {
    sub = m_answers->channelSub;
    item = m_answers->channelItem;
}

void KJFakeChannelBoard::SetTimerNet(_zTMSG clock) {
    m_log->Add("channel SetTimerNet " + Clock(clock));
}

void KJFakeChannelBoard::StopFlashUINet() { m_log->Add("channel StopFlashUINet"); }

KJFakeNewsItem::KJFakeNewsItem(KJCallLog* log, const kjchar* path, int16_t wait, int16_t backMode)
    : UIBoard(5900, 240, 320, kNoColor, 0), m_log(log) {
    m_log->Add("news new " + std::to_string(wait) + " " + std::to_string(backMode) + " " +
               KJFakeText(path));
}

KJFakeNewsItem::~KJFakeNewsItem() { m_log->Add("news deleted"); }

// The flag keeps "never set" apart from "set to null": after a call with null, GetExitXmlPath
// returns an empty text, and it returns null only before the first call.
void KJFakeNewsItem::SetExitXmlPath(const kjchar* path) {
    m_log->Add("news SetExitXmlPath " + KJFakeText(path));
    m_exitPath = path != nullptr ? path : u"";
    m_hasExitPath = true;
}

const kjchar* KJFakeNewsItem::GetExitXmlPath() {
    return m_hasExitPath ? m_exitPath.c_str() : nullptr;
}

void KJFakeNewsItem::SetTimerCon(_zTMSG clock) { m_log->Add("news SetTimerCon " + Clock(clock)); }

void KJFakeNewsItem::StopFlashUIContent() { m_log->Add("news StopFlashUIContent"); }

// The count goes up before it is used, so each bookcase from this maker gets a number of its own.
IBookcaseBoard* KJFakeSectionMaker::NewBookcase(KJMain* /*main*/, int32_t startView) {
    return new KJFakeBookcase(m_log, &answers, ++m_bookcases, startView);
}

IContentBoard* KJFakeSectionMaker::NewContentBoard(KJMain* /*main*/) {
    return new KJFakeContentBoard(m_log, &answers);
}

// With fullScreenBoards off the caller gets null and no "new" line appears, since no constructor
// runs. The flag is read on each request and rules the channel board and the news item in the same
// way; the bookcase and content board are made regardless.
IStoreBoard* KJFakeSectionMaker::NewStoreBoard(KJMain* /*main*/, uint32_t id, _zTSIZE size,
                                               int32_t kind) {
    return answers.fullScreenBoards ? new KJFakeStoreBoard(m_log, id, size, kind) : nullptr;
}

IChannelBoard* KJFakeSectionMaker::NewChannelBoard(KJMain* /*main*/, const kjchar* path,
                                                   int16_t mode) {
    return answers.fullScreenBoards ? new KJFakeChannelBoard(m_log, &answers, path, mode) : nullptr;
}

INewsItemBoard* KJFakeSectionMaker::NewNewsItem(KJMain* /*main*/, const kjchar* path,
                                                int16_t wait, int16_t backMode) {
    return answers.fullScreenBoards ? new KJFakeNewsItem(m_log, path, wait, backMode) : nullptr;
}
