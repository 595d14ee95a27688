#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace bvst {

// A list of rows of the configuration tree that successive snapshots of the
// tree share: a copy shares the rows, and the first change through a copy
// gives it rows of its own (copy on write). A snapshot taken after a change
// so costs only the lists the change touched, and a reader that compares two
// snapshots skips every list they still share. Reads see the const side of a
// std::vector.
template <typename T> class SharedRows {
public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    size_type size() const { return rows_ ? rows_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T &operator[](size_type i) const { return (*rows_)[i]; }
    const T &front() const { return rows_->front(); }
    const T &back() const { return rows_->back(); }
    const_iterator begin() const { return all().begin(); }
    const_iterator end() const { return all().end(); }
    const std::vector<T> &all() const { return rows_ ? *rows_ : none(); }

    // The rows to change in place; copied first when another snapshot shares them.
    std::vector<T> &edit()
    {
        if (!rows_)
            rows_ = std::make_shared<std::vector<T>>();
        else if (rows_.use_count() > 1)
            rows_ = std::make_shared<std::vector<T>>(*rows_);
        return *rows_;
    }
    void push_back(T row) { edit().push_back(std::move(row)); }
    void clear() { rows_.reset(); }

    // Whether both hold the very same rows, not copies: then nothing in them differs.
    bool shares(const SharedRows &other) const { return rows_ == other.rows_ || (empty() && other.empty()); }

    friend bool operator==(const SharedRows &a, const SharedRows &b) { return a.shares(b) || a.all() == b.all(); }

private:
    static const std::vector<T> &none()
    {
        static const std::vector<T> empty;
        return empty;
    }

    std::shared_ptr<std::vector<T>> rows_;
};

} // namespace bvst
