#pragma once

// How long a benchmark waits for what it needs (a window, a page, playback, a
// started program) before it gives up: a guard against a hang, far above what
// a loaded machine takes, so that load only slows a run down. What it waits
// for is the event itself. Header only: every file in bench/ is a program.
constexpr int kHangGuardMs = 180000;
