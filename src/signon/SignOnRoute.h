#pragma once

// Where the till goes after the login window: the register, the back office, or the back
// office locked because the clock is behind the stored receipts (no sale may be booked then).
enum class SignOnRoute { Register, Office, LockedOffice };
