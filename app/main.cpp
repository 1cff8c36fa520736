// The reader: start-up on the GUI thread, then the platform event loop.
#include "app/KJProgramFiles.h"
#include "app/KJSectionBoards.h"
#include "app/KJStartup.h"
#include "app/KJWidget.h"
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "core/KJTextBuffer.h"
#include "magazine/KJMagReader.h"
#include "net/KJLSMSClient.h"
#include "net/KJNetEntry.h"
#include "net/KJSMSPayService.h"
#include "platform/ZApplication.h"
#include "screens/main/KJScreenFactory.h"
#include "ui/KJEditor.h"
#include "ui/UIRootBoard.h"

#include <cstdio>
#include <cstdlib>

namespace {
// The SMS client and the payment service live for the process.
IPayService* MakePayService() {
    KJLSMSClient* client = new KJLSMSClient();
    KJSMSClient::SetInstance(client);
    return new KJSMSPayService(client);
}
} // namespace

int main(int argc, char** argv) {
    KJTextBuffer::Bind();
    // Line by line, so that a console or a log file shows the start-up as it happens.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    ZApplication app(argc, argv);
    printf("kjreader : Vession 1.2 \n");
    if (SetWorkEnv(argc > 0 ? argv[0] : nullptr) == -1) {
        printf("Waining : Set Work Env Is Fail!\n");
    }
    // Before anything loads from the program directory (loading makes missing folders).
    KJProgramFiles::Report(KJPath::GetMudulePath());
    char* arg = StartArgument(argc, argv);
    KJGStatus::GetInst()->SetScrArea(240, 320);
    // The composition root: the core reaches the toolkit, the screens and the network side
    // through these.
    UIRootBoard::Install();
    KJScreenFactory::Install();
    KJSectionBoards::Install();
    INetEntry::Install(KJNetEntry::GetInst());
    IMagNet::Install(KJNetEntry::GetInst());
    KJMagReader::Install();
    // Test rig: opens an issue at the start until the bookcase and the store do.
    KJWidget::SetOpenIssue(getenv("KJ_OPEN_ISSUE"));
    KJWidget::SetPayServiceMaker(MakePayService);
    KJWidget* window = new KJWidget(nullptr, "kj");
    app.setMainWidget(window);
    // The text entry fields are platform widgets over the window, made here on the GUI thread.
    KJEditor::Create(window);
    // Shown first, so the logo stands behind the profile choice.
    window->show();
    window->RunTulve(arg);
    KJWidget::EndProcess(app.exec());
}
