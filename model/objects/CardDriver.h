#pragma once

// The open/close bookkeeping and the process-wide instance of an option
// card's driver: Card is the card class it drives, Driver the driver class
// built on this.
template <class Card, class Driver>
class CardDriver : public Card
{
public:
    CardDriver() = default;
    ~CardDriver() override { driverClose(); }
    CardDriver(const CardDriver&) = delete;
    CardDriver& operator=(const CardDriver&) = delete;

    // Opens the card unless it is open; true while it is open.
    bool driverOpen()
    {
        if (!isOpen) {
            this->open();
            isOpen = true;
        }
        return isOpen;
    }
    void driverClose()
    {
        if (isOpen)
            this->close();
        isOpen = false;
    }

    // Created on the first call and never destroyed: the model's thread ticks
    // the card however late the process ends.
    static Driver& instance()
    {
        if (replacement())
            return *replacement();
        static Driver* const driver = new Driver();
        return *driver;
    }
    // Makes instance() answer with another driver (not owned) until it is
    // called again with null. For tests, which have no card either.
    static void useInstance(Driver* driver) { replacement() = driver; }

private:
    static Driver*& replacement()
    {
        static Driver* driver = nullptr;
        return driver;
    }

    bool isOpen = false;
};
