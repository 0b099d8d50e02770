// The grid that every field lives on, shared by the model and the data
// files.
#pragma once

// A 200 x 200 grid of floats indexed [row][column]; a grid's values lie in
// rows 1 to files and columns 1 to cols.
const int MIDA = 200;
const int MAXPUNTS = 199;  // largest number of rows or of columns
typedef float GridField[MIDA][MIDA];
