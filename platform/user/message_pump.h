// Taking messages from the queue, for the API and for the device's own
// modal loops: the poll points where the screen is shown and time passes.
#pragma once

#include "platform/winapi.h"

namespace device::user {

// PeekMessageW without the trace: an empty queue lets one idle step pass.
bool peekMessage(MSG &out, HWND filter, UINT min, UINT max, UINT flags);
// GetMessageW without the trace: waits for input while the queue is empty.
// False for WM_QUIT.
bool getMessage(MSG &out, HWND filter, UINT min, UINT max);
// DispatchMessageW without the trace.
LRESULT dispatchMessage(const MSG &msg);

} // namespace device::user
