#include "exercise/text/editors.h"
