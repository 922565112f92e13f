#include "launch/response.h"

bool buildResponseFile(int) { return false; }
