#pragma once
// What the window keeps for connection combining. The adapter list and the test results are the
// network code's own types.

#include "net/network_tests.hpp"
#include "platform/network/network_adapter.hpp"
