// The run driver: one forecast run from the opening of the files to the
// pause at the end. Returns the exit status.
#pragma once

int executa();
