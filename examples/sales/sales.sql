-- The sales example database: customers in three regions and their
-- orders over three years. paid is 1 for a paid order, 0 for an open one;
-- a negative amount is a credit note.
CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, region TEXT NOT NULL);
CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES customers(id),
                     order_date TEXT NOT NULL, amount REAL NOT NULL, paid INTEGER NOT NULL);
INSERT INTO customers VALUES
  (1, 'Harbour Books', 'North'),
  (2, 'Meadow Garden Supply', 'South'),
  (3, 'Copper Kettle Cafe', 'West'),
  (4, 'Northwind Cycles', 'North'),
  (5, 'Sunrise Bakery', 'South'),
  (6, 'Blue Lantern Studio', 'West'),
  (7, 'Pinecrest School', 'North');
INSERT INTO orders VALUES
  (1001, 1, '2024-02-27', 578.10, 1),
  (1002, 1, '2024-07-21', 279.40, 1),
  (1003, 1, '2026-01-17', 1050.16, 1),
  (1004, 1, '2026-02-12', 638.34, 1),
  (1005, 2, '2024-01-18', 2071.65, 1),
  (1006, 2, '2024-10-04', 751.89, 1),
  (1007, 2, '2024-11-21', 414.67, 1),
  (1008, 2, '2026-01-19', 353.28, 1),
  (1009, 2, '2026-07-02', 795.68, 0),
  (1010, 3, '2024-06-04', 1350.77, 1),
  (1011, 3, '2026-10-21', 225.67, 0),
  (1012, 4, '2025-06-15', 775.46, 1),
  (1013, 4, '2025-11-18', 1922.96, 1),
  (1014, 4, '2026-08-12', 1701.67, 0),
  (1015, 5, '2025-06-24', 1121.30, 1),
  (1016, 5, '2026-05-17', 1492.78, 1),
  (1017, 6, '2024-06-05', 2245.19, 1),
  (1018, 6, '2024-09-14', 1058.34, 1),
  (1019, 7, '2025-06-23', 892.41, 1),
  (1020, 7, '2026-10-26', 1232.29, 1),
  (1021, 3, '2025-11-20', -120.00, 1);
