// The platform's style and flag numbers that the resource scripts use. The
// resource compiler predefines none of them; the C++ sources take theirs
// from platform/winapi.h instead, so this header is for the scripts only.
#pragma once

#ifndef RC_INVOKED
#error "rc_styles.h is for resource scripts; C++ uses platform/winapi.h"
#endif

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_GROUP 0x00020000L
#define WS_EX_CAPTIONOKBTN 0x80000000L

#define DS_FIXEDSYS 0x0008L
#define DS_SETFONT 0x0040L

#define SS_ICON 0x0003L
#define SS_NOPREFIX 0x0080L
#define SS_REALSIZEIMAGE 0x0800L

// Soft-key bar definitions. Raw data takes plain numbers only, neither
// negative ones nor expressions, so -2 is written as its WORD and the style
// combinations are spelled out.
#define I_IMAGENONE 0xFFFE
#define TBSTATE_ENABLED 0x04
#define TBSTYLE_BUTTON_AUTOSIZE 0x10   // TBSTYLE_BUTTON 0 | TBSTYLE_AUTOSIZE
#define TBSTYLE_DROPDOWN_AUTOSIZE 0x18 // TBSTYLE_DROPDOWN 8 | TBSTYLE_AUTOSIZE
#define NOMENU 0xFFFF

#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
