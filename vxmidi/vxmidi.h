// vxmidi/vxmidi.h - libvxmidi.so, the MIDI callback library: it stands between the MIDI driver
// transport's device threads and the program's window, and relays the driver's notifications
// to that window as posted messages with unchanged numbers and parameters.
//
// It calls nothing of the program but the posting call handed to VXMSETUP, so it links against
// nothing of it. The transport binds these exports by name (link/midi_messages.h).
#pragma once

#include <cstdint>

#include "link/midi_messages.h"

#define VXM_EXPORT __attribute__((visibility("default")))

extern "C" {

// --- Set-up
// Makes window the target of every relayed notification and post the call that queues them;
// returns the number of the new relay (one more per call; every relay reaches the last target).
VXM_EXPORT int VXMSETUP(int window, VxmPostFn post);
// The library's exit procedure: nothing of its own to release; always 1.
VXM_EXPORT int WEP(int exitType);

// --- Relays (any thread)
// Input notifications of a relay: active sensing and open/close notices dropped, the rest posted.
VXM_EXPORT intptr_t VXMWNDPROC(int relay, unsigned msg, uintptr_t wparam, intptr_t lparam);
// The output callback, exported as "_vxmMidiFunc": MM_MOM_DONE posted as (device, param1).
VXM_EXPORT void VXMMIDIFUNC(uintptr_t device, unsigned msg, uintptr_t instance, uintptr_t param1, uintptr_t param2)
    __asm__("_vxmMidiFunc");
}
