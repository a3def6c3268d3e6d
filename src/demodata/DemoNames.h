#pragma once

#include <QString>
#include <random>

// A plausible Taiwanese name of three characters: common surnames more often than rare ones.
QString DemoStudentName(std::mt19937& random);
