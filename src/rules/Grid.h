#pragma once
// The result grid `endingFrameIndex`: five columns, and rows from the hidden
// row 1 above the window down through the visible rows. Symbol ids are the
// frame numbers (from 1) of the machine's symbol sheet; 0 means never filled.
#include <array>

namespace kelvarro {

inline constexpr int kColumns = 5;
inline constexpr int kMaxGridRows = 5;  // hidden row + up to four visible rows

class Grid {
  public:
    explicit Grid(int rows = 4) : rows_(rows) {}

    int rows() const { return rows_; }  // all rows, the hidden one included
    int visibleRows() const { return rows_ - 1; }
    // Column 1..5, grid row 1..rows().
    int at(int column, int row) const { return cells_[column - 1][row - 1]; }
    int& at(int column, int row) { return cells_[column - 1][row - 1]; }
    bool operator==(const Grid& other) const = default;

    // All cells in one block, column by column: cell (column, row) is at
    // flatIndex(column, row). The evaluation walks paylines through it.
    static constexpr int flatIndex(int column, int row) { return (column - 1) * kMaxGridRows + (row - 1); }
    const int* flat() const { return &cells_[0][0]; }

  private:
    int rows_;
    std::array<std::array<int, kMaxGridRows>, kColumns> cells_{};
};

}  // namespace kelvarro
