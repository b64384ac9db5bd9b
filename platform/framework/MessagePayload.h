// An owned heap record travelling with a message. Whoever holds the payload
// owns the record; it is freed exactly once, by the receiver that takes it or
// by the payload itself when the message is dropped on any path.
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

class MessagePayload {
public:
    MessagePayload() = default;

    template <class T>
    explicit MessagePayload(std::unique_ptr<T> record)
    {
        if (record)
            m_holder = std::make_unique<HolderOf<T>>(std::move(record));
    }

    template <class T, class... Args>
    static MessagePayload Make(Args&&... args)
    {
        return MessagePayload(std::make_unique<T>(std::forward<Args>(args)...));
    }

    MessagePayload(MessagePayload&&) noexcept = default;
    MessagePayload& operator=(MessagePayload&&) noexcept = default;

    bool Empty() const { return !m_holder; }
    explicit operator bool() const { return !Empty(); }

    template <class T>
    bool Holds() const
    {
        return m_holder && m_holder->Type() == typeid(T);
    }

    // The record when it is of type T; null otherwise. Ownership stays here.
    template <class T>
    T* Get() const
    {
        return Holds<T>() ? static_cast<HolderOf<T>*>(m_holder.get())->record.get() : nullptr;
    }

    // Takes the record when it is of type T; null (and the record stays here,
    // to be freed with the payload) otherwise.
    template <class T>
    std::unique_ptr<T> Take()
    {
        if (!Holds<T>())
            return nullptr;
        std::unique_ptr<T> out = std::move(static_cast<HolderOf<T>*>(m_holder.get())->record);
        m_holder.reset();
        return out;
    }

    void Reset() { m_holder.reset(); }

private:
    struct Holder {
        virtual ~Holder() = default;
        virtual const std::type_info& Type() const = 0;
    };
    template <class T>
    struct HolderOf final : Holder {
        explicit HolderOf(std::unique_ptr<T> r) : record(std::move(r)) {}
        const std::type_info& Type() const override { return typeid(T); }
        std::unique_ptr<T> record;
    };

    std::unique_ptr<Holder> m_holder;
};
