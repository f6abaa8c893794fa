#include "console/GnCrt.h"

#include <sys/stat.h>
#include "platform/headless/headless.h"
