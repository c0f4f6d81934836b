// Leaving the display when the user exits: close the X display, end with status 0.
#pragma once

[[noreturn]] void display_shutdown();
