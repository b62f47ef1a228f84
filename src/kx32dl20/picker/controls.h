// Layout numbers and the building of the frame's background and controls.
#pragma once
#include <windows.h>
#include <string>
#include "core/pickrequest.h"
#include "layout.h"

// Splits the captions into the session's button arrays and returns the layout.
kx::PickerLayout prepareLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                               int dpi);

// Answers the messages other threads have sent to this thread's windows (a host's watchdog,
// a cross-thread SendMessage) between two steps of the picker's start, so that no more than
// one step holds the host's thread at a time. Nothing posted is taken from the queue.
void answerSentMessages();

// Draws the background and creates the controls of the frame (session().frameWindow).
void buildFrameContents(const PickRequest& request, const kx::PickerLayout& layout);
