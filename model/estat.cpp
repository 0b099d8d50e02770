/*
 * Gives the run's shared globals their one storage and starting values.
 */
#include "model/estat.h"

GridField geopot;
GridField X;
int32_t files = 0;
int32_t cols = 0;
float d = 0.0f;
float g = 0.0f;
float pi = 0.0f;
float nf = 1.0f;
int32_t equador = 0;
