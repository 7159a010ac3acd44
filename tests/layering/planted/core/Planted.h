#pragma once

// A core header that reaches up into the shell: the layering check must refuse this tree.
#include "shell/MainController.h"
