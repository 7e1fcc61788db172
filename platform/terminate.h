// platform/terminate.h - SIGTERM: the end of the program with nobody there to answer.
//
// The signal handler only notes the request; the program's handler then runs on the GUI thread
// from whatever loop is running at that moment (the main loop, a modal dialog, a message box, a
// drag), so a request is never lost to an open dialog. From the moment it arrives no message box
// is shown: each one is written to standard error and answered as nobody pressed anything
// (UnattendedMessageBoxButton). Without a handler SIGTERM ends the program as by default.
#pragma once

// Installs the SIGTERM handling (once; later calls only replace handler). handler runs once.
void SetTerminationHandler(void (*handler)());
// True once SIGTERM has arrived.
bool TerminationRequested();
// Becomes readable when SIGTERM has arrived; the backends watch it (-1 before SetTerminationHandler).
int TerminationFd();
// Runs the handler when a request is pending and it has not run yet (the backends' loops call it).
void RunPendingTermination();
// Notes a request as the signal would (tests).
void RequestTermination();
// Forgets a request that has been handled, so a test process can make another (tests).
void ClearTerminationRequest();
