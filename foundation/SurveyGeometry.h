#pragma once
// Plane survey geometry: X is north, Y is east, direction angles are radians
// measured from north toward east (clockwise on the map).

// Whole degrees 0..360 and decimal minutes of an angle in radians.
void RadToDm(double angle, int& degrees, double& minutes);
