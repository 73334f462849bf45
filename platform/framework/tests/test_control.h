// The test control library: one control class, registered per user.
#ifndef FW_TEST_CONTROL_H
#define FW_TEST_CONTROL_H

#define TEST_CONTROL_CLSID "{5B1D4E20-7A31-4C0E-9E57-2F6C81A0B3D4}"

// Dispatch ids of the test control.
#define DISPID_TEST_STORE 1  // Store(address, value): writes value there, answers address + 4
#define DISPID_TEST_FIRE  2  // Fire(n): fires event 1 with (n, 2n)
#define DISPID_TEST_FAIL  3  // Fail(): throws an automation exception

#endif
