#include "tests/screens/KJFakeSectionBoards.h"

#include <string>

namespace {
std::string Text(const kjchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

std::string Tip(int on, const kjchar* text) {
    return "AddTiShi " + std::to_string(on) + " " + (text == nullptr ? "-" : Text(text));
}
} // namespace

KJFakeBookcase::KJFakeBookcase(KJCallLog* log, int serial, int32_t startView)
    : UIBoard(7000, 240, 262, _zTCOLOR{0, 0, 0, 0}, 0), m_log(log),
      m_name("bookcase " + std::to_string(serial)) {
    m_log->Add(m_name + " new " + std::to_string(startView));
}

KJFakeBookcase::~KJFakeBookcase() { m_log->Add(m_name + " deleted"); }

void KJFakeBookcase::AddTiShi(int on, const kjchar* text) { m_log->Add(m_name + " " + Tip(on, text)); }

void KJFakeBookcase::ReSetLeftListCoo() { m_log->Add(m_name + " ReSetLeftListCoo"); }

void KJFakeBookcase::AddUserInfo() { m_log->Add(m_name + " AddUserInfo"); }

int KJFakeBookcase::OnUserMSGHandle(_zTMSG msg) {
    m_log->Add(m_name + " user " + KJHexId(msg.id) + " " + KJHexId(static_cast<uint32_t>(msg.p1)));
    return 1;
}

int KJFakeBookcase::OnSysMSGHandle(_zTMSG msg) {
    m_log->Add(m_name + " sys " + KJHexId(msg.id));
    return 1;
}

KJFakeContentBoard::KJFakeContentBoard(KJCallLog* log)
    : UIBoard(5001, 240, 262, _zTCOLOR{0, 0, 0, 0}, 0), m_log(log) {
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

int KJFakeContentBoard::OnSysMSGHandle(_zTMSG msg) {
    m_log->Add("content sys " + KJHexId(msg.id));
    return 1;
}

IBookcaseBoard* KJFakeSectionMaker::NewBookcase(KJMain* /*main*/, int32_t startView) {
    return new KJFakeBookcase(m_log, ++m_bookcases, startView);
}

IContentBoard* KJFakeSectionMaker::NewContentBoard(KJMain* /*main*/) {
    return new KJFakeContentBoard(m_log);
}
