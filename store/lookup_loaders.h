// Loaders of the five lookup tables.
#pragma once

void LoadProviders();
void LoadLocationTypes();
void LoadCountries();
void LoadCities();
void LoadStates();
