// Room platform: the small window layer on Qt that every window stands on:
// controls, boxes, file dialogs, charts, the paged document. It uses Qt and
// the core's text and number conventions, and knows nothing of the windows.
//
// The controls of the windows: Qt widgets with the event semantics the
// handlers rely on. Each control carries its name as Qt object name and
// exposes its events as handler slots (OnClick, OnChange, OnEnter, OnExit)
// that run inside the failure guard.
//
// Texts crossing these controls are CP1251 (Text/SetText); Qt's own QString
// API stays available for everything else (enabled, read-only, checked ...).
#pragma once
//
// One header for each kind; this one brings them all.
#pragma once

#include "platform/buttons.h"
#include "platform/control.h"
#include "platform/frames.h"
#include "platform/memo.h"
#include "platform/number_controls.h"
#include "platform/text_fields.h"
