#pragma once
// Window measures given in twips (1/1440 inch), at the screen's 96 dots per inch.
constexpr int twips(int t) { return (t + 7) / 15; }
