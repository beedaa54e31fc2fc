// RunCryptBatch: the crypt dialog's chosen files through the shared batch run, with the
// progress window while the engine works and a message window for every outcome that
// asks the user.
#include "app/filecrypt/crypt_batch.h"

#include <string>
#include <vector>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/batch_run.h"
#include "app/filecrypt/progress_window.h"
#include "app/resources/crypt_dialog_codes.h"
#include "app/ui/message_window.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_codes.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"

namespace {

bool IsCloseKey(const kit::Event &e) {
    return e.code == kit::KIT_CLOSE ||
           (e.code == kit::E_KEY && e.key == kit::KEY_ESC && e.modifiers == 0) ||
           (e.code == kit::E_KEY && e.key == kit::KeyF(4) && e.modifiers == kit::MOD_ALT);
}

// The batch's side in windows: the progress window while the engine works, off the
// screen while a message is up; Esc in it asks whether to end after the file in hand.
class WindowBatchFront final : public BatchFront {
  public:
    WindowBatchFront(ProgressWindow &progress, int passes) : progress_(progress), passes_(passes) {}

    void FileBegins(const std::string &path, std::size_t index, std::size_t count) override {
        progress_.BeginFile(path, index, count, passes_);
        if (!progress_.OnScreen())
            progress_.Show();
        else if (progress_.Due())
            Refresh();
    }

    bool FileProgress(std::uint64_t done, std::uint64_t total) override {
        progress_.Progress(done, total);
        if (progress_.Due())
            Refresh();
        return stop_;
    }

    bool ReportResult(int code, const std::string &path) override {
        progress_.Hide();
        return ShowResultMessage(code, path) != MSGANS_CANCEL;
    }

    SealAnswer AskSeal(int code, const std::string &path) override {
        progress_.Hide();
        if (ShowResultMessage(code, path) == MSGANS_CANCEL)
            return SealAnswer::Keep;
        // The file is decrypted now, without its seal check.
        progress_.Show();
        return SealAnswer::Decrypt;
    }

    void LogFailed() override {
        const bool shown = progress_.OnScreen();
        progress_.Hide();
        ShowResultMessage(CRYPT_LOG_ERROR, "");
        logFailed_ = true;
        if (shown)
            progress_.Show();
    }

    // The crypt dialog is told to switch its log option and logEnabled off. The command
    // goes into the queue once the run is over: a later message window of the run would
    // take it for itself.
    void TellDialog() const {
        if (logFailed_)
            kit::PutEvent(CRYPT_TOGGLE_LOG);
    }

  private:
    // The fields brought up to date, and the keys typed since the last time looked at:
    // Esc asks whether to end the run after the file in hand. Reading input brings the
    // screen up to date. Other keys and clicks are meant for no window and are dropped;
    // events that the program queued wait for the dialog.
    void Refresh() {
        progress_.Update();
        kit::EventManager *events = kit::Env().eventManager;
        if (events == nullptr)
            return;
        std::vector<kit::Event> queued;
        bool askStop = false;
        kit::Event e;
        while (!stop_ && events->Get(e, false) == 0) {
            if (IsCloseKey(e)) {
                askStop = true;
            } else if (e.code == kit::KIT_EXIT) {
                // The program is ending: the file in hand is finished first.
                stop_ = true;
                if (e.rawCode != kit::RAW_HANGUP)
                    queued.push_back(e);
            } else if (e.code == kit::KIT_REDISPLAY) {
                if (kit::Env().windowManager)
                    kit::Env().windowManager->Event(e);
            } else if (e.code != kit::E_KEY && e.code != kit::E_MOUSE) {
                queued.push_back(e);
            }
        }
        for (const kit::Event &q : queued)
            events->Put(q);
        if (askStop && !stop_)
            stop_ = AskStop();
    }

    static bool AskStop() {
        MessageWindow question("Achtung !", "EXCLAMATION", MSGBTN_YES | MSGBTN_NO,
                               "Nach dieser Datei abbrechen ?");
        return RunMessage(question) == MSGANS_YES;
    }

    ProgressWindow &progress_;
    const int passes_;
    bool stop_ = false;
    bool logFailed_ = false;
};

} // namespace

void RunCryptBatch(const CryptBatchDialog &dialog) {
    const std::vector<std::string> paths = dialog.ChosenPaths();
    if (paths.empty()) {
        MessageWindow warning("Warnung", "EXCLAMATION", MSGBTN_OK, "Keine Datei ausgewählt.");
        RunMessage(warning);
        return;
    }
    const std::uint8_t *keyValue = dialog.KeyValue();
    if (keyValue == nullptr)
        return;

    BatchRequest request;
    request.mode = dialog.Mode() == CRYPT_MODE_ENCRYPT ? BatchMode::Encrypt : BatchMode::Decrypt;
    request.seal = dialog.SealOption() != 0;
    request.cipher = dialog.Cipher();
    request.keyValue = keyValue;
    request.keyName = dialog.KeyName();
    request.logPath = dialog.LogPath();
    request.logging = dialog.LogEnabled();
    request.paths = paths;

    ProgressWindow progress;
    WindowBatchFront front(progress, request.seal ? 2 : 1);
    RunBatch(request, front);
    progress.Hide();
    front.TellDialog();
}
