-- The example database: the customers of a small tea merchant, their orders
-- and the lines of each order. The example programs create a fresh SQLite
-- database from this script (examples/common/ExampleDatabase.cpp).
--
-- What it holds on purpose:
--   * names and places outside ASCII (Swedish, German, Polish, Greek, French,
--     Japanese), and an apostrophe in a name;
--   * nulls: customers without an e-mail address or picture, orders not yet
--     shipped;
--   * a picture: a small PNG in a BLOB column, written as a hexadecimal literal;
--   * dates (ISO 8601 text in DATE columns) and money (MONEY columns).
--
-- Every tin of tea in one order costs the same: an order's qty is the number
-- of tins on its lines and its price the price of one tin, so qty * price is
-- what the order costs.

BEGIN TRANSACTION;

CREATE TABLE customers (
  id             INTEGER PRIMARY KEY,
  name           TEXT NOT NULL,
  city           TEXT NOT NULL,
  email          TEXT,               -- null: no address on file
  customer_since DATE NOT NULL,
  photo          BLOB                -- a PNG, or null
);

CREATE TABLE orders (
  id           INTEGER PRIMARY KEY,
  customer_id  INTEGER NOT NULL REFERENCES customers(id),
  customer     TEXT NOT NULL,        -- the name as written on the order
  order_date   DATE NOT NULL,
  shipped      DATE,                 -- null: not shipped yet
  qty          INTEGER NOT NULL DEFAULT 0,
  price        MONEY NOT NULL,       -- per tin
  paid         BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE order_lines (
  id        INTEGER PRIMARY KEY,
  order_id  INTEGER NOT NULL REFERENCES orders(id),
  product   TEXT NOT NULL,
  qty       INTEGER NOT NULL
);

INSERT INTO customers (id, name, city, email, customer_since, photo) VALUES
  (1, 'Zoë Ångström', 'Malmö', 'zoe@example.org', '2019-03-14',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000424944415478DAEDCDCB0900200C04D154E4C1FEAC7D2D4008F1130832C3DC9FB5D1533700807F002D3D03E4760B28D039A07025016D06501E504200000000E580BC27BF399AEAF4AD0E570000000049454E44AE426082'),
  (2, 'Jürgen Müller', 'Köln', NULL, '2021-11-02',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000424944415478DAEDCDDB0900200CC5D02EE188EEE966D70184521F852209F93FD6FA48DD0000FE01B4F40C90DB2DA040E780C29504B41940794009010000009403F29E8E1D59554FC238A80000000049454E44AE426082'),
  (3, 'Łucja Żółkiewska', 'Łódź', 'lucja@example.net', '2020-06-30', NULL),
  (4, 'Δημήτρης Παπαδόπουλος', 'Θεσσαλονίκη', 'dimitris@example.gr', '2018-01-09',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000424944415478DAEDCDDB0900200CC5D00EE16E4EE98CD70184521F852209F93F365A4FDD0000FE01B4F40C90DB2DA040E780C29504B41940794009010000009403F29E600C13BD95A86BDB0000000049454E44AE426082'),
  (5, 'Amélie d''Arcy', 'Besançon', NULL, '2023-02-28', NULL),
  (6, '佐藤 花子', '京都', 'hanako@example.jp', '2022-08-15',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000424944415478DAEDCDCB0900200C04D154E4C1FEAC7D2D4008F1130832C3DC9FB5D1533700807F002D3D03E4760B28D039A07025016D06501E504200000000E580BC27BF399AEAF4AD0E570000000049454E44AE426082');

INSERT INTO orders (id, customer_id, customer, order_date, shipped, price, paid) VALUES
  (1, 1, 'Zoë Ångström',          '2024-01-15', '2024-01-17', 12.50, 1),
  (2, 2, 'Jürgen Müller',         '2024-02-03', '2024-02-05',  8.40, 0),
  (3, 3, 'Łucja Żółkiewska',      '2024-02-20', '2024-02-21', 24.90, 1),
  (4, 1, 'Zoë Ångström',          '2024-03-02', NULL,          9.75, 0),
  (5, 4, 'Δημήτρης Παπαδόπουλος', '2024-03-11', '2024-03-14',  6.15, 0),
  (6, 4, 'Δημήτρης Παπαδόπουλος', '2024-03-28', NULL,          7.99, 0),
  (7, 6, '佐藤 花子',              '2024-04-02', NULL,         11.20, 0);

INSERT INTO order_lines (id, order_id, product, qty) VALUES
  (1,  1, 'Darjeeling First Flush', 2),
  (2,  1, 'Sencha', 1),
  (3,  2, 'Earl Grey', 6),
  (4,  2, 'Rooibos Vanille', 2),
  (5,  3, 'Gyokuro', 1),
  (6,  4, 'Assam Breakfast', 4),
  (7,  5, 'Τσάι του βουνού', 10),
  (8,  6, 'Chamomile', 3),
  (9,  6, 'Sencha', 2),
  (10, 7, 'Genmaicha', 2),
  (11, 7, 'Hōjicha', 2);

-- An order's qty is the number of tins on its lines.
UPDATE orders SET qty = (SELECT SUM(l.qty) FROM order_lines l WHERE l.order_id = orders.id);

COMMIT;
