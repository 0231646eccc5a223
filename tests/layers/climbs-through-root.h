#pragma once
#  include <core/../app/files.h>
