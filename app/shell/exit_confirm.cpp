/*
 * Asks a yes/no question; any result but MSGANS_YES, even none, lets the program go on.
 */
#include "app/shell/exit_confirm.h"

#include "app/ui/message_window.h"
#include "platform/kit/event_codes.h"

int ConfirmExit() {
    MessageWindow question("Programmende", "HAND", MSGBTN_YES | MSGBTN_NO, "%s",
                           EXIT_QUESTION_TEXT);
    return RunMessage(question) == MSGANS_YES ? kit::KIT_EXIT : kit::KIT_EXIT_ASK;
}
